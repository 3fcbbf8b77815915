// MISC.dat stored in the browser as something other than bytes (a damaged store, or another
// program's doing) never stops the word list: it is moved aside under a name of its own, the
// page says so once and offers it for download, and #load-words and the editor go on with an
// empty MISC.dat. Bytes, and bytes kept as an ArrayBuffer, are the file's contents.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';
import {
  headlessFrame,
  loadWords,
  record,
  storedMisc,
  typeKeys,
  waitForPicture,
  withGame,
  withServer,
} from './harness.mjs';

// Each kind of stored value, and what the download of a damaged one holds.
const kinds = [
  { kind: 'Uint8Array', kept: true },
  { kind: 'ArrayBuffer', kept: true },
  { kind: 'number', saved: '42' },
  { kind: 'object', saved: '{"words":["kiwi"]}' },
  { kind: 'Blob', saved: 'kiwi' },
  { kind: 'array', saved: '["kiwi"]' },
  { kind: 'string', saved: 'kiwi' },
];

// Stores a value of the kind as MISC.dat, where the game keeps its files.
function storeValue(kind) {
  const bytes = new TextEncoder().encode('kiwi'.padEnd(15, ' '));
  const values = {
    Uint8Array: bytes,
    ArrayBuffer: bytes.buffer,
    number: 42,
    object: { words: ['kiwi'] },
    Blob: new Blob(['kiwi']),
    array: ['kiwi'],
    string: 'kiwi',
  };
  return new Promise((stored, failed) => {
    const request = indexedDB.open('hangman', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('files');
    request.onerror = () => failed(request.error);
    request.onsuccess = () => {
      const transaction = request.result.transaction('files', 'readwrite');
      transaction.objectStore('files').put(values[kind], 'MISC.dat');
      transaction.oncomplete = () => {
        request.result.close();
        stored();
      };
      transaction.onerror = () => failed(transaction.error);
    };
  });
}

// The names the storage holds.
function storedNames() {
  return new Promise((listed, failed) => {
    const request = indexedDB.open('hangman', 1);
    request.onerror = () => failed(request.error);
    request.onsuccess = () => {
      const keys = request.result.transaction('files').objectStore('files').getAllKeys();
      keys.onsuccess = () => {
        request.result.close();
        listed(keys.result);
      };
      keys.onerror = () => failed(keys.error);
    };
  });
}

test(
  'a stored MISC.dat that is not bytes is moved aside, said once and offered',
  { timeout: 280000 },
  async () => {
    await withServer(async ({ url }) => {
      for (const { kind, kept, saved } of kinds) {
        await withGame(
          async ({ page }) => {
            await page.evaluate(storeValue, kind);
            const before = kept ? [record('kiwi')] : [];

            assert.deepEqual(
              await loadWords(page, 'words.txt', Buffer.from('pear\n')),
              ['1 word added to MISC.dat.'],
              kind,
            );
            assert.deepEqual(
              await storedMisc(page),
              Buffer.concat([...before, record('pear')]),
              kind,
            );

            const added = 'Ann\rxyfplum\r';
            await typeKeys(page, added);
            await waitForPicture(
              page,
              headlessFrame(added),
              `More (Y/N)? after the word (${kind})`,
            );
            assert.deepEqual(
              await storedMisc(page),
              Buffer.concat([...before, record('pear'), record('plum')]),
              kind,
            );

            const notes = await page.$$eval('.damaged-file', (found) =>
              found.map((note) => note.textContent),
            );
            const names = (await page.evaluate(storedNames)).sort();
            if (kept) {
              assert.deepEqual(notes, [], kind);
              assert.deepEqual(names, ['MISC.dat'], kind);
              return;
            }
            assert.equal(names.length, 2, `${kind}: ${names}`);
            assert.equal(names[0], 'MISC.dat', kind);
            const aside = names[1];
            assert.match(aside, /^MISC\.dat\.damaged-\d+$/, kind);
            assert.deepEqual(
              notes,
              [
                'The stored MISC.dat was damaged: it held no words that the ' +
                  'game can read, so the game goes on with an empty MISC.dat. What it held is kept: ' +
                  `Save ${aside}`,
              ],
              kind,
            );
            const [download] = await Promise.all([
              page.waitForEvent('download'),
              page.click('.damaged-file button'),
            ]);
            assert.equal(download.suggestedFilename(), aside, kind);
            assert.equal(fs.readFileSync(await download.path(), 'utf8'), saved, kind);
          },
          { url },
        );
      }
    });
  },
);
