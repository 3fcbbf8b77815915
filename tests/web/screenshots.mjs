// The README's pictures of the page on phones and a tablet, taken in Chromium's touch
// emulation: node tests/web/screenshots.mjs DOCS (HANGMAN_SITE and HANGMAN_FRAME_DUMP as
// for the tests). Each is taken once the canvas shows the headless console's picture.

import path from 'node:path';
import { storeWords, withGame, withServer } from './harness.mjs';
import { devices, folderWith, play } from './touch.mjs';

const docs = path.resolve(process.argv[2] || 'docs');
const game = ['Ann\r', 'x', 'y', 'c'];
// Each picture: its device, the words of Word.dat (code-page-437 bytes), how many taps of
// the layout key come first, and the keys tapped then, a step each.
const shots = [
  { name: 'phone', device: devices['phone portrait'], words: ['banana'], steps: ['Ann'] },
  {
    name: 'phone-abc',
    device: devices['phone portrait'],
    words: ['banana'],
    layoutTaps: 3,
    steps: [...game, 'b', 'z'],
  },
  {
    name: 'phone-fr',
    device: { ...devices['phone portrait'], locale: 'fr-FR' },
    words: ['\x82l\x8ave'],
    steps: [...game, 'e', '\x8a'],
  },
  {
    name: 'tablet',
    device: devices['tablet portrait'],
    words: ['banana'],
    steps: [...game, 'b', 'z'],
  },
];
await withServer(async ({ url }) => {
  for (const { name, device, words, layoutTaps = 0, steps } of shots) {
    await withGame(
      async ({ page }) => {
        await storeWords(page, 'Word.dat', words);
        for (let tap = 0; tap < layoutTaps; ++tap) {
          await page.locator('#touch-keys [data-action="layout"]').tap();
        }
        await play(page, [steps], () => folderWith({ 'Word.dat': words }), name);
        await page.screenshot({ path: path.join(docs, `${name}.png`) });
      },
      { url, device },
    );
  }
});
