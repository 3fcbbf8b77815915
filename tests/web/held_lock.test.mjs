// A second tab holding MISC.dat's lock (standing in for one that is stuck): the editor of
// this tab gives up after a while with the game's fatal report, as the desktop's window
// does, and a text file's words loaded meanwhile are refused with the reason, nothing
// stored.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { loadWords, openGame, storedMisc, typeKeys, withGame } from './harness.mjs';

async function screenSays(page, text) {
  await page.waitForFunction(
    (wanted) =>
      Array.from(document.querySelectorAll('#screen-rows li')).some((row) =>
        row.textContent.includes(wanted),
      ),
    text,
    { timeout: 30000 },
  );
}

test(
  "with another tab holding the words' lock, the editor reports it and no file is loaded",
  { timeout: 240000 },
  async () => {
    await withGame(async ({ page, context, url }) => {
      const holder = await openGame(context, url, { newTab: true });
      await holder.evaluate(
        () =>
          new Promise((held) => {
            navigator.locks.request('hangman MISC.dat', () => {
              held();
              return new Promise(() => {});
            });
          }),
      );
      await page.bringToFront();
      await typeKeys(page, 'Ann\rxyf');
      await screenSays(page, 'Add Misc Words');
      const started = Date.now();
      await typeKeys(page, 'kite\r');
      await screenSays(page, 'Permission denied in MISC.dat (lock)');
      console.log(`the fatal report ${Date.now() - started} ms after the Enter`);
      assert.deepEqual(await loadWords(page, 'words.txt', Buffer.from('apple\npear\n')), [
        'No words added: another tab of the game is using the words.',
      ]);
      assert.deepEqual(await storedMisc(page), Buffer.alloc(0), 'nothing stored');
    });
  },
);
