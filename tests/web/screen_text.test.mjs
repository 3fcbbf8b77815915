// What a screen reader hears: a name typed, the menu, a Basic game lost and a Misc game won in
// the browser, key by key. After each key #screen-text has gained the rows that changed, as the
// page reads the headless console's characters of the same moment against those of the moment
// before; the canvas's label names the screen. And the reading itself, row by row.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import {
  headlessScreen,
  record,
  temporaryDirectory,
  typeKeys,
  waitForPicture,
  withGame,
} from './harness.mjs';

// The lines the log gained since this was last asked.
function heardSince(page) {
  return page.$$eval('#screen-text > :not([data-heard])', (lines) =>
    lines.map((line) => {
      line.dataset.heard = '';
      return line.textContent;
    }),
  );
}

// The rows that the page reads out going from one screen (30 rows of characters) to the
// next: those whose reading changed and is not empty, top to bottom.
async function readingOf(page, before, after) {
  return page.evaluate(
    ([from, to]) => {
      const was = window.readScreen(from);
      return window.readScreen(to).filter((row, at) => row && row !== was[at]);
    },
    [before, after],
  );
}

const label = (page) => page.getAttribute('#screen', 'aria-label');

test(
  'the rows read out key by key, each as the headless console shows them',
  { timeout: 280000 },
  async () => {
    // The headless game plays the Basic word the browser drew, once it is known.
    let basicWord = null;
    const screenAfter = (keys) => {
      const directory = temporaryDirectory('text');
      if (basicWord) fs.writeFileSync(path.join(directory, 'Word.dat'), record(basicWord));
      return headlessScreen('', directory, Array.from(keys));
    };
    await withGame(async ({ page }) => {
      assert.deepEqual(await heardSince(page), [
        "Zemko's Hangman",
        'Tap or press a key to play',
        'Enter name and press <ENTER>:',
      ]);
      assert.equal(await label(page), 'Name prompt');

      // Each key typed alone and waited for: for the Basic game, whose word the browser draws
      // at random, by the canvas's label; otherwise by the headless console's picture.
      const steps = [];
      let keys = '';
      const type = async (key, { labelled } = {}) => {
        keys += key;
        await typeKeys(page, key);
        if (labelled) {
          await page.waitForFunction(
            (name) => document.getElementById('screen').getAttribute('aria-label') === name,
            labelled,
          );
        } else {
          await waitForPicture(
            page,
            screenAfter(keys).frame,
            `the screen after ${JSON.stringify(keys)}`,
          );
        }
        // The page reads the text out in the same turn as the picture that the key brought is
        // shown and the game waits again.
        const step = { keys, heard: await heardSince(page), label: await label(page) };
        steps.push(step);
        return step;
      };

      for (const key of 'Ann\rx') await type(key);
      const menu = await type('y');
      const title = menu.heard.filter((line) => line.includes('Welcome to'));
      assert.deepEqual(
        title,
        ["Welcome to Zemko's HANGMAN Now! Version 1.0"],
        'the falling title once, where it came to rest',
      );
      assert.ok(menu.heard.length <= 12, `the menu in ${menu.heard.length} lines`);
      assert.equal(menu.label, 'Main menu');
      assert.deepEqual((await type('5')).heard, [], 'a key the menu refuses adds nothing');

      const basic = await type('c', { labelled: 'Basic game, 10 wrong guesses left' });
      const word = basic.heard.find((line) => line.startsWith('blank'));
      assert.match(word, /^blank(, blank)*$/, 'the word, every place blank');
      // Capitals never match a word of the list: ten misses.
      for (const [miss, key] of Array.from('ABCDEFGHI').entries()) {
        const left = 9 - miss;
        await type(key, {
          labelled: `Basic game, ${left} wrong ${left === 1 ? 'guess' : 'guesses'} left`,
        });
      }
      const lost = await type('J', { labelled: 'Basic game lost, play again?' });
      assert.ok(
        lost.heard.includes('G A M E O V E R') && lost.heard.includes('Play Again? (Y/N)'),
        lost.heard.join(' | '),
      );
      const revealed = /The word was: (.+)$/.exec(
        lost.heard.find((line) => line.includes('The word was:')),
      );
      basicWord = revealed[1].toLowerCase();
      await waitForPicture(
        page,
        screenAfter(keys).frame,
        'the lost game, with the word the browser drew',
      );
      assert.equal(word.split(', ').length, basicWord.length, 'a blank a letter');

      await type('n');
      for (const key of 'fkite\rn\r') await type(key);
      const misc = await type('e');
      assert.equal(misc.label, 'Misc game, 10 wrong guesses left');
      assert.ok(misc.heard.includes('blank, blank, blank, blank'), misc.heard.join(' | '));
      assert.ok((await type('k')).heard.includes('K, blank, blank, blank'));
      await type('z');
      assert.deepEqual((await type('z')).heard, ['You already picked that Ann']);
      assert.deepEqual((await type('z')).heard, [], 'the same message again adds nothing');
      for (const key of 'it') await type(key);
      const won = await type('e');
      assert.ok(won.heard.includes('K, I, T, E'), won.heard.join(' | '));
      assert.equal(won.label, 'Misc game won, play again?');

      // Every step against the headless console's characters.
      let before = screenAfter('').rows;
      for (const step of steps) {
        const after = screenAfter(step.keys).rows;
        assert.deepEqual(
          step.heard,
          await readingOf(page, before, after),
          `what was heard after ${JSON.stringify(step.keys)}`,
        );
        before = after;
      }
      const all = await page.$$eval('#screen-text > *', (lines) =>
        lines.map((line) => line.textContent),
      );
      assert.deepEqual(
        all.filter((line) => /[\u2500-\u25A0]/.test(line)),
        [],
        'no frame or box characters',
      );
      const rows = await page.$$eval('#screen-rows > li', (items) =>
        items.map((item) => item.textContent),
      );
      assert.deepEqual(
        rows,
        await page.evaluate((shown) => window.readScreen(shown), before),
        'the list holds the 30 rows as read',
      );
    });
  },
);

// A row of 80 characters: `text` from `column`, the frame's ▒ at both ends.
function row(text = '', column = 2) {
  return ('▒' + ' '.repeat(column - 2) + text).padEnd(79, ' ').slice(0, 79) + '▒';
}

// The word's two rows: `letters` above the bars of `places` (a blank place is a gap).
function wordRows(places, letters) {
  let bars = '';
  let above = '';
  Array.from(places).forEach((place, at) => {
    bars += ' ' + (place === ' ' ? ' ' : '─');
    above += ' ' + letters[at];
  });
  return [row(above, 44), row(bars, 44)];
}

test('the reading of a row, and of the word as it stands', { timeout: 120000 }, async () => {
  await withGame(async ({ page }) => {
    // What is shown from row 2 (the word's two rows from row 21), as it reads.
    const cases = [
      ['the frame alone', [row()], ['']],
      ['block letters', [row('▒▒█▀▒▒█  ▒▒█ ▒▒█  ▒▒▄▄▄▀▀', 6)], ['']],
      ['the ground', [row('^'.repeat(78))], ['']],
      ['an arrow and its word', [row('A E I O U Y  <---- Vowels', 30)], ['A E I O U Y Vowels']],
      ['an ellipsis', [row('Press any key ...', 5)], ['Press any key']],
      ['struck letters', [row('B C   F G', 30)], ['B C F G']],
      [
        'a mark of its own on a row with words',
        [row('Enter a letter!                    A ? Z', 5)],
        ['Enter a letter! A ? Z'],
      ],
      ['marks alone: the runner, the stem', [row('☺', 40), row('*', 8)], ['', '']],
      ['the box', [row('█       G A M E   O V E R       █', 24)], ['G A M E O V E R']],
      ['a word found in part', wordRows('kite', ' I  '), ['', 'blank, I, blank, blank']],
      [
        'two words, a mark given',
        wordRows("don't know", "D  'T  N W"),
        ['', "D, blank, blank, ', T, space, blank, N, blank, W"],
      ],
    ];
    for (const [what, rows, read] of cases) {
      const first = rows[1] && rows[1].includes('─') ? 20 : 1;
      const shown = Array(30).fill(row());
      shown.splice(first, rows.length, ...rows);
      const reading = await page.evaluate((all) => window.readScreen(all), shown);
      assert.deepEqual(reading.slice(first, first + rows.length), read, what);
    }
  });
});
