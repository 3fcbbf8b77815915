// The page's word list controls while the game runs: #load-words appends the lines of a
// UTF-8 text file under the word tool's rules and says why it refuses each refused line (the
// first 200 of a file of any size); #save-misc downloads MISC.dat as stored, which loads back
// as nothing but duplicates.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';
import { loadWords, record, storedMisc, withGame } from './harness.mjs';

const text = [
  'apple',
  '  pear  ',
  'an elephant in a zoo',
  'łódź',
  '日本',
  'apple',
  'tab\there',
  ' ',
  'ice cream\r',
  '',
].join('\n');

const expected = Buffer.concat([record('apple'), record('pear'), record('ice cream')]);

test(
  'words loaded from a file and MISC.dat saved, while the game runs',
  { timeout: 240000 },
  async () => {
    await withGame(async ({ page }) => {
      assert.deepEqual(await loadWords(page, 'words.txt', Buffer.from(text)), [
        '3 words added to MISC.dat, 5 lines refused.',
        'Line 3: "an elephant in a zoo" has 20 characters; a word may have 15 at most.',
        'Line 4: character 1 is "ł", which no key types.',
        'Line 5: character 1 is "日", which no key types.',
        'Line 6: "apple" is on line 1 already.',
        'Line 7: character 4 is code 9, which no key types.',
      ]);
      assert.deepEqual(await storedMisc(page), expected);

      const [download] = await Promise.all([
        page.waitForEvent('download'),
        page.click('#save-misc'),
      ]);
      assert.equal(download.suggestedFilename(), 'MISC.dat');
      const saved = fs.readFileSync(await download.path());
      assert.deepEqual(saved, expected);

      const words = ['apple', 'pear', 'ice cream'];
      assert.deepEqual(await loadWords(page, 'again.txt', Buffer.from(words.join('\n'))), [
        '0 words added to MISC.dat, 3 lines refused.',
        ...words.map((word, index) => `Line ${index + 1}: "${word}" is in the word file already.`),
      ]);
      assert.deepEqual(await storedMisc(page), expected);

      // A file of any size: what was stored, then the first refusals and how many more.
      const large = ['kiwi', ...Array(130000).fill('Apple')].join('\n');
      const capitals = '"Apple" has capital letters, which never match a guess.';
      assert.deepEqual(await loadWords(page, 'large.txt', Buffer.from(large)), [
        '1 word added to MISC.dat, 130000 lines refused.',
        ...Array.from({ length: 200 }, (_, index) => `Line ${index + 2}: ${capitals}`),
        '129800 more lines refused.',
      ]);
      assert.deepEqual(await storedMisc(page), Buffer.concat([expected, record('kiwi')]));
    });
  },
);
