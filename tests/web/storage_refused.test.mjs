// Storage that refuses a word ends the game through the fatal error report, never with the
// word silently lost: a full storage as "Disk full" when the word is stored, storage that
// cannot be had as "Permission denied" when the file is locked to append.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { headlessFrame, typeKeys, waitForPicture, withGame, withServer } from './harness.mjs';

const cases = [
  {
    what: 'a full storage',
    fails: 'write',
    error: 'QuotaExceededError',
    report: 'hangman: Disk full in MISC.dat (write)',
  },
  {
    what: 'no storage to be had',
    fails: 'read',
    error: 'UnknownError',
    report: 'hangman: Permission denied in MISC.dat (lock)',
  },
];

test(
  'storage that refuses a word ends the game through the fatal error report',
  { timeout: 240000 },
  async () => {
    await withServer(async ({ url }) => {
      for (const refusal of cases) {
        await withGame(
          async ({ page }) => {
            const said = [];
            page.on('console', (message) => said.push(message.text()));
            const toEditor = 'Ann\rxyf';
            await typeKeys(page, toEditor);
            await waitForPicture(page, headlessFrame(toEditor), `the editor (${refusal.what})`);
            // From now on the storage refuses, as a full or a missing one does.
            await page.evaluate(({ fails, error }) => {
              Module.hangmanStorage[fails] = async () => {
                throw new DOMException('refused', error);
              };
            }, refusal);
            await typeKeys(page, 'kite\r');
            // The report pauses, then empties the keyboard buffer and waits for a key: only
            // then is its text handed over, and the canvas named for it.
            await page.waitForFunction(
              () => document.getElementById('screen').getAttribute('aria-label') === 'Error',
            );
            const ended = () =>
              document.getElementById('help').textContent.startsWith('The game has ended.');
            assert.equal(
              await page.evaluate(ended),
              false,
              `${refusal.what}: ended before its key`,
            );
            await page.keyboard.press('Space');
            await page.waitForFunction(ended);
            assert.ok(said.includes(refusal.report), `${refusal.what}: ${JSON.stringify(said)}`);
          },
          { url },
        );
      }
    });
  },
);
