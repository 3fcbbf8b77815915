// The walk through the game's screens in the engine: the name screen, the menu, a Basic game
// won, the editor adding a word, a Misc game won with it, the exit screen, the page's offer to
// play again and the menu of a second run. Each key's picture is the headless console's,
// pixel for pixel, and the screen reader's rows (#screen-rows) read its characters.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { headlessScreen, nameScreen, record, storeWords, temporaryDirectory } from '../harness.mjs';
import { engine, waitForPicture, withEngine } from '../engines.mjs';

// The headless console after `keys`, each typed once the game has settled, with Word.dat
// holding banana alone.
function screenAfter(keys) {
  const directory = temporaryDirectory('walk');
  fs.writeFileSync(path.join(directory, 'Word.dat'), record('banana'));
  return headlessScreen('', directory, Array.from(keys));
}

async function checkScreen(page, keys) {
  const { frame, rows } = screenAfter(keys);
  await waitForPicture(page, frame, `the screen after ${JSON.stringify(keys)}`);
  const read = await page.evaluate((shown) => window.readScreen(shown), rows);
  await page.waitFor(
    (expected) =>
      JSON.stringify(
        Array.from(document.querySelectorAll('#screen-rows > li'), (item) => item.textContent),
      ) === expected,
    JSON.stringify(read),
    `the screen reader's rows after ${JSON.stringify(keys)}`,
  );
}

test(`the walk through every screen in ${engine}`, { timeout: 280000 }, async () => {
  await withEngine(
    async ({ page }) => {
      await storeWords(page, 'Word.dat', ['banana']);
      await page.click('#screen');
      await waitForPicture(page, nameScreen(), 'the name screen');
      let keys = '';
      for (const key of 'Ann\rxycban' + 'n' + 'fkite\rn\r' + 'ekite' + 'nq') {
        keys += key;
        await page.typeKeys(key);
        await checkScreen(page, keys);
      }
      await page.press('Space');
      await page.waitForSelector('#stage[data-state="ended"] #ended');
      await page.click('#play-again');
      await waitForPicture(page, nameScreen(), 'the name screen of the second run');
      await page.typeKeys('Ann\rxy');
      await waitForPicture(page, screenAfter('Ann\rxy').frame, 'the menu of the second run');
      assert.equal(
        await page.evaluate(() => document.getElementById('screen').getAttribute('aria-label')),
        'Main menu',
      );
    },
    { open: 'start' },
  );
});
