// The page's word list controls while the game runs: #load-words appends the lines of a
// UTF-8 text file under the word tool's rules and says why it refuses each refused line;
// #save-misc downloads MISC.dat as stored, which loads back as nothing but duplicates.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';
import { launch, openGame, record, serve, storedMisc, temporaryDirectory } from './harness.mjs';

const text = [
  'apple',
  '  pear  ',
  'an elephant in a zoo',
  'naïve',
  '日本',
  'apple',
  'tab\there',
  ' ',
  'ice cream\r',
  '',
].join('\n');

const expected = Buffer.concat([record('apple'), record('pear'), record('ice cream')]);

async function loadWords(page, name, contents) {
  await page.setInputFiles('#load-words', { name, mimeType: 'text/plain', buffer: contents });
  await page.waitForFunction(() => document.querySelectorAll('#word-report li').length > 0);
  const said = await page.$$eval('#word-report li', (items) => items.map((item) => item.textContent));
  await page.evaluate(() => document.getElementById('word-report').replaceChildren());
  return said;
}

test('words loaded from a file and MISC.dat saved, while the game runs', { timeout: 240000 }, async () => {
  const server = await serve();
  const context = await launch(temporaryDirectory('profile'));
  try {
    const page = await openGame(context, server.url);
    assert.deepEqual(await loadWords(page, 'words.txt', Buffer.from(text)), [
      '3 words added to MISC.dat.',
      'Line 3: "an elephant in a zoo" has 20 characters; a word may have 15 at most.',
      'Line 4: character 3 is "ï", which no key types.',
      'Line 5: character 1 is "日", which no key types.',
      'Line 6: "apple" is on line 1 already.',
      'Line 7: character 4 is code 9, which no key types.',
    ]);
    assert.deepEqual(await storedMisc(page), expected);

    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-misc')]);
    assert.equal(download.suggestedFilename(), 'MISC.dat');
    const saved = fs.readFileSync(await download.path());
    assert.deepEqual(saved, expected);

    const words = ['apple', 'pear', 'ice cream'];
    assert.deepEqual(await loadWords(page, 'again.txt', Buffer.from(words.join('\n'))), [
      '0 words added to MISC.dat.',
      ...words.map((word, index) => `Line ${index + 1}: "${word}" is in the word file already.`),
    ]);
    assert.deepEqual(await storedMisc(page), expected);
  } finally {
    await context.close();
    await server.close();
  }
});
