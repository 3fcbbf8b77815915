// Games played by taps alone on the page's keys, each on a device of its own, each step
// pixel for pixel the headless console's picture: a Basic game won and one lost on a
// tablet; on a phone turned sideways, the editor adding a phrase and a word with an
// apostrophe, then a Misc game with them.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  headlessFrame,
  record,
  storedMisc,
  storeWords,
  temporaryDirectory,
  whichPicture,
  withGame,
} from './harness.mjs';
import { devices, folderWith, play, tapKeys } from './touch.mjs';

test('a Basic game won and one lost, by taps on a tablet', { timeout: 240000 }, async () => {
  await withGame(
    async ({ page }) => {
      await storeWords(page, 'Word.dat', ['banana']);
      await play(
        page,
        [
          ['Ann\r', 'x', 'y', 'c', 'b', 'a', 'n'],
          ['y', 'cdefghijk', 'l'],
        ],
        () => folderWith({ 'Word.dat': ['banana'] }),
        'Basic',
      );
    },
    { device: devices['tablet portrait'] },
  );
});

test(
  'the editor adds "ice cream" and "o\'clock" by taps, then a Misc game with them',
  { timeout: 240000 },
  async () => {
    await withGame(
      async ({ page }) => {
        await play(
          page,
          [['Ann\r', 'x', 'y', 'f', 'ice cream\r', 'y\r', "o'clock\r", 'n\r']],
          () => temporaryDirectory('desktop'),
          'the editor',
        );
        assert.deepEqual(
          await storedMisc(page),
          Buffer.concat([record('ice cream'), record("o'clock")]),
        );
        await tapKeys(page, 'e');
        // The game picks one of the two: the picture says which. The game's screen is drawn
        // afresh, as after the intro alone with that word the only one.
        const start = 'Ann\rxye';
        const folders = { 'ice cream': ['ice cream'], "o'clock": ["o'clock"] };
        const word = await whichPicture(
          page,
          Object.fromEntries(
            Object.entries(folders).map(([name, words]) => [
              name,
              headlessFrame(start, folderWith({ 'MISC.dat': words })),
            ]),
          ),
          'the Misc game',
        );
        // The blank and the apostrophe are refused as picked already, as every other key.
        const guesses = word === 'ice cream' ? ['i', 'c', 'e', ' ', 'a'] : ['o', 'c', "'", 'k'];
        await play(
          page,
          [guesses],
          () => folderWith({ 'MISC.dat': folders[word] }),
          `the Misc game with "${word}"`,
          start,
        );
      },
      { device: devices['phone landscape'] },
    );
  },
);
