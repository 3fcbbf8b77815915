// What a screen reader hears is true: at the start picture, before the program is up and
// once it is, the canvas names it and its line is read; once the program has ended, the log
// says what the page offers.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { headlessFrame, holdProgram, typeKeys, waitForPicture, withGame } from './harness.mjs';

async function heard(page) {
  return page.$$eval('#screen-text p', (lines) => lines.map((line) => line.textContent));
}

test(
  'the start picture is named and its line read, before the program is up and after',
  { timeout: 240000 },
  async () => {
    await withGame(
      async ({ context, url }) => {
        const release = await holdProgram(context);
        const page = context.pages()[0];
        await page.goto(url);
        await page.waitForFunction(() => document.querySelector('#screen-text p'));
        for (const when of ['before the program is up', 'once it is']) {
          assert.equal(await page.getAttribute('#screen', 'aria-label'), 'Start picture', when);
          assert.deepEqual(
            await heard(page),
            ["Zemko's Hangman", 'Tap or press a key to play'],
            when,
          );
          release();
          await page.locator('#stage[data-state="start"]').waitFor();
        }
      },
      { open: null },
    );
  },
);

test('once the program has ended the log offers Play again', { timeout: 240000 }, async () => {
  await withGame(async ({ page }) => {
    const keys = 'Ann\rxyq';
    await typeKeys(page, keys);
    await waitForPicture(page, headlessFrame(keys), 'the exit screen');
    await page.keyboard.press('Space');
    await page.locator('#stage[data-state="ended"]').waitFor();
    assert.equal(
      (await heard(page)).at(-1),
      'The game has ended. Play again with the Play again button, which has the focus.',
    );
    assert.equal(await page.evaluate(() => document.activeElement.id), 'play-again');
  });
});
