// Two tabs adding words at the same moment, word after word: every word of both ends up in
// the stored MISC.dat, none written over by the other tab. The storage is made slow to read,
// as on a slow disk, so that the two tabs' appends overlap.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  headlessFrame,
  openGame,
  storedMisc,
  typeKeys,
  waitForPicture,
  withGame,
} from './harness.mjs';

const rounds = 8;

// The stored words, in the order stored.
async function storedWords(page) {
  const bytes = await storedMisc(page);
  const words = [];
  for (let at = 0; at + 15 <= bytes.length; at += 15) {
    words.push(
      bytes
        .subarray(at, at + 15)
        .toString('latin1')
        .trimEnd(),
    );
  }
  return words;
}

async function waitForCount(page, count) {
  const end = Date.now() + 20000;
  let words;
  while (Date.now() < end) {
    words = await storedWords(page);
    if (words.length >= count) return words;
    await page.waitForTimeout(20);
  }
  assert.fail(`${count} words stored expected, found ${words.length}: ${words.join(', ')}`);
}

test('two tabs adding words at once lose none', { timeout: 240000 }, async () => {
  await withGame(async ({ page: first, context, url }) => {
    const second = await openGame(context, url, { newTab: true });
    const tabs = [first, second];
    await Promise.all(
      tabs.map((tab) =>
        tab.evaluate(() => {
          const storage = Module.hangmanStorage;
          const read = storage.read;
          storage.read = async (name) => {
            const bytes = await read(name);
            await new Promise((later) => setTimeout(later, 100));
            return bytes;
          };
        }),
      ),
    );
    const toEditor = 'Ann\rxyf';
    const editor = headlessFrame(toEditor);
    await Promise.all(tabs.map((tab) => typeKeys(tab, toEditor)));
    await Promise.all(tabs.map((tab) => waitForPicture(tab, editor, 'the editor')));
    const expected = [];
    for (let round = 0; round < rounds; ++round) {
      const words = tabs.map((tab, index) => `tab${index}word${round}`);
      expected.push(...words);
      await Promise.all(tabs.map((tab, index) => typeKeys(tab, words[index])));
      // Both Enters at once: both tabs want the next record at the same moment.
      await Promise.all(tabs.map((tab) => tab.keyboard.press('Enter')));
      await waitForCount(first, expected.length);
      await Promise.all(tabs.map((tab) => typeKeys(tab, 'y\r')));
    }
    const stored = await waitForCount(first, expected.length);
    assert.deepEqual([...stored].sort(), [...expected].sort());
  });
});
