// The page's word list controls while the game runs: #load-words appends the lines of a
// UTF-8 text file under the editor's rules and says why it refuses each refused line;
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

const expected = Buffer.concat([record('apple'), record('pear'), Buffer.from('na\x8Bve'.padEnd(15), 'latin1'),
  record('ice cream')]);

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
      '4 words added to MISC.dat.',
      'Line 3 (an elephant in a zoo): not added, more than 15 characters.',
      'Line 5 (日本): not added, a character that no key types.',
      'Line 6 (apple): not added, already in the list.',
      'Line 7 (tab\there): not added, a character that no key types.',
      'Line 8 (): not added, a blank line.',
    ]);
    assert.deepEqual(await storedMisc(page), expected);

    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-misc')]);
    assert.equal(download.suggestedFilename(), 'MISC.dat');
    const saved = fs.readFileSync(await download.path());
    assert.deepEqual(saved, expected);

    const words = ['apple', 'pear', 'naïve', 'ice cream'];
    assert.deepEqual(await loadWords(page, 'again.txt', Buffer.from(words.join('\n'))), [
      '0 words added to MISC.dat.',
      ...words.map((word, index) => `Line ${index + 1} (${word}): not added, already in the list.`),
    ]);
    assert.deepEqual(await storedMisc(page), expected);
  } finally {
    await context.close();
    await server.close();
  }
});
