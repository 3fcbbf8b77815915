// The README's pictures of the page on a phone and a tablet, taken in Chromium's touch
// emulation: node tests/web/screenshots.mjs DOCS (HANGMAN_SITE and HANGMAN_FRAME_DUMP as
// for the tests).

import fs from 'node:fs';
import path from 'node:path';
import { headlessFrame, record, storeWords, waitForPicture, withGame,
  withServer } from './harness.mjs';
import { devices, tapKeys } from './touch.mjs';

const docs = path.resolve(process.argv[2] || 'docs');
await withServer(async ({ url }) => {
  for (const [name, device, keys] of [['phone', 'phone portrait', 'Ann'],
    ['tablet', 'tablet portrait', 'Ann\rxycbz']]) {
    await withGame(async ({ page }) => {
      await storeWords(page, 'Word.dat', ['banana']);
      const folder = fs.mkdtempSync(path.join(docs, '.shot-'));
      fs.writeFileSync(path.join(folder, 'Word.dat'), record('banana'));
      for (const step of keys.split(/(?<=\r|x|y|c)/)) await tapKeys(page, step);
      await waitForPicture(page, headlessFrame(keys, folder), name);
      fs.rmSync(folder, { recursive: true });
      await page.screenshot({ path: path.join(docs, `${name}.png`) });
    }, { url, device: devices[device] });
  }
});
