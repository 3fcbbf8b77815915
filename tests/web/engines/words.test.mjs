// The player's words in the engine: MISC.dat kept in IndexedDB across a reload, the site kept
// by the service worker and played with the server gone, words loaded from a file and
// MISC.dat saved, and a list made into a link and added in another browser, no error logged
// on the way.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import zlib from 'node:zlib';
import {
  headlessFrame,
  nameScreen,
  record,
  siteKept,
  storedMisc,
  temporaryDirectory,
} from '../harness.mjs';
import { engine, startPictureShown, waitForPicture, withEngine } from '../engines.mjs';
import { rate, soundingSamples, withSoundDevice } from '../sound_device.mjs';

const records = (words) => Buffer.concat(words.map(record));

// From here on the page keeps the errors it logs: window errors and rejections.
function keepErrors() {
  window.errorsSeen = [];
  window.addEventListener('error', (event) => window.errorsSeen.push(event.message));
  window.addEventListener('unhandledrejection', (event) =>
    window.errorsSeen.push(String(event.reason)),
  );
}

async function addKite(page) {
  await page.click('#screen');
  const keys = 'Ann\rxyfkite\r';
  await page.typeKeys(keys);
  await waitForPicture(page, headlessFrame(keys), 'More (Y/N)? after kite');
}

test(`a word kept across a reload, in ${engine}`, { timeout: 200000 }, async () => {
  await withEngine(async ({ page }) => {
    await addKite(page);
    assert.deepEqual(await storedMisc(page), record('kite'));
    await page.reload();
    await startPictureShown(page);
    assert.deepEqual(await storedMisc(page), record('kite'), 'after the reload');
  });
});

test(
  `the site played offline from the service worker, in ${engine}`,
  { timeout: 200000 },
  async () => {
    await withEngine(async ({ page, server }) => {
      await siteKept(page);
      await server.close();
      await page.reload();
      await startPictureShown(page);
      await page.click('#screen');
      const keys = 'Ann\rxy';
      await page.typeKeys(keys);
      await waitForPicture(page, headlessFrame(keys), 'the menu with the server gone');
    });
  },
);

// What the page offers for download next, as a link's name and contents.
function catchDownload() {
  window.downloaded = new Promise((caught) => {
    HTMLAnchorElement.prototype.click = async function () {
      const bytes = new Uint8Array(await (await fetch(this.href)).arrayBuffer());
      caught({ name: this.download, bytes: Array.from(bytes) });
    };
  });
}

async function loadWords(page, words) {
  const file = path.join(temporaryDirectory('words'), 'words.txt');
  fs.writeFileSync(file, words.join('\n'));
  await page.upload('#load-words', file);
  await page.waitFor(() => document.querySelectorAll('#word-report li').length > 0);
  return page.evaluate(() =>
    Array.from(document.querySelectorAll('#word-report li'), (item) => item.textContent),
  );
}

test(`words loaded from a file and MISC.dat saved, in ${engine}`, { timeout: 200000 }, async () => {
  await withEngine(async ({ page }) => {
    await page.click('#screen');
    await waitForPicture(page, nameScreen(), 'the name screen');
    assert.deepEqual(await loadWords(page, ['apple', 'pear', 'Capital', 'apple']), [
      '2 words added to MISC.dat, 2 lines refused.',
      'Line 3: "Capital" has capital letters, which never match a guess.',
      'Line 4: "apple" is on line 1 already.',
    ]);
    assert.deepEqual(await storedMisc(page), records(['apple', 'pear']));
    await page.evaluate(catchDownload);
    await page.click('#save-misc');
    const saved = await page.evaluate(() => window.downloaded);
    assert.equal(saved.name, 'MISC.dat');
    assert.deepEqual(Buffer.from(saved.bytes), records(['apple', 'pear']));
  });
});

// The page asks the storage to last, and, not installed and not kept for good, offers once
// to keep the words in a file or a link.
test(
  `the storage asked to last, and the words offered to keep once, in ${engine}`,
  { timeout: 200000 },
  async () => {
    await withEngine(async ({ page }) => {
      await page.evaluate(() => {
        window.persistAsked = 0;
        const storage = {
          persist: async () => ++window.persistAsked && false,
          persisted: async () => false,
        };
        Object.defineProperty(navigator, 'storage', { configurable: true, value: storage });
      });
      await page.click('#screen');
      await waitForPicture(page, nameScreen(), 'the name screen');
      await loadWords(page, ['apple']);
      assert.ok((await page.evaluate(() => window.persistAsked)) >= 1, 'persist() asked');
      await page.waitForSelector('#keep-offer');
      assert.match(
        await page.evaluate(() => document.getElementById('keep-offer').textContent),
        /may clear the words.*save MISC.dat or share them as a link/,
      );
      await page.evaluate(catchDownload);
      await page.click('#keep-offer button');
      assert.equal((await page.evaluate(() => window.downloaded)).name, 'MISC.dat');

      await page.reload();
      await startPictureShown(page);
      await page.click('#screen');
      await waitForPicture(page, nameScreen(), 'the name screen again');
      await loadWords(page, ['pear']);
      await page.evaluate(() => new Promise((later) => setTimeout(later, 500)));
      assert.equal(
        await page.evaluate(() => !!document.getElementById('keep-offer')),
        false,
        'offered once',
      );
    });
  },
);

// Back from the background, the page makes a new sound context at the next gesture, as iOS
// may never let the old one run again; the sound plays through it.
test(
  `the sound made again after the page was in the background, in ${engine}`,
  { timeout: 200000 },
  async () => {
    await withSoundDevice(async (sound) => {
      await withEngine(
        async ({ page }) => {
          await page.evaluate(() => {
            const Made = window.AudioContext || window.webkitAudioContext;
            window.contexts = [];
            window.AudioContext = class extends Made {
              constructor(options) {
                super(options);
                window.contexts.push(this);
              }
            };
          });
          await page.click('#screen');
          await waitForPicture(page, nameScreen(), 'the name screen');
          await page.waitFor(() => window.contexts[0] && window.contexts[0].state === 'running');
          await page.evaluate(async () => {
            await window.contexts[0].suspend();
            for (const state of ['hidden', 'visible']) {
              Object.defineProperty(document, 'visibilityState', {
                configurable: true,
                get: () => state,
              });
              document.dispatchEvent(new Event('visibilitychange'));
            }
          });
          const recording = await sound.record();
          await page.typeKeys('Ann\rxy');
          await waitForPicture(page, headlessFrame('Ann\rxy'), 'the menu');
          const samples = await recording.stop();
          assert.equal(await page.evaluate(() => window.contexts.length), 2, 'a new context');
          assert.equal(
            await page.evaluate(() => window.contexts[0].state),
            'closed',
            'the old one closed',
          );
          assert.ok(soundingSamples(samples) > rate / 2, 'the title heard');
        },
        { launch: { sound } },
      );
    });
  },
);

// The link of a list in the words' own format, made here with Node's zlib.
function linkOf(base, words) {
  const payload = Buffer.concat([
    Buffer.from([1]),
    zlib.deflateSync(Buffer.from(words.join('\n'), 'latin1')),
  ]);
  return `${base}#words=${payload.toString('base64url')}`;
}

const settled = () => new Promise((shown) => requestAnimationFrame(() => setTimeout(shown, 300)));

test(
  `a list made into a link, and links added here and in another browser, no error logged, in ${engine}`,
  { timeout: 250000 },
  async () => {
    await withEngine(async ({ page, url }) => {
      await page.evaluate(keepErrors);
      await page.click('#screen');
      await waitForPicture(page, nameScreen(), 'the name screen');
      await loadWords(page, ['apple', 'ice cream', "o'clock"]);
      await page.click('#share-words');
      await page.waitFor(() => document.getElementById('share-link').value);
      const link = await page.evaluate(() => document.getElementById('share-link').value);
      assert.match(link, new RegExp(`^${url}#words=[A-Za-z0-9_-]+$`));
      await page.evaluate(settled);
      await page.click('#share-close');
      assert.deepEqual(
        await page.evaluate(() => window.errorsSeen),
        [],
        'errors logged making the link',
      );

      // Opened where the list is: "zebra" added, "Capital" refused, "apple" there already.
      await page.goto(linkOf(url, ['zebra', 'Capital', 'apple']));
      await page.evaluate(keepErrors);
      await page.waitForSelector('#shared-add');
      await page.evaluate(settled);
      await page.click('#shared-add');
      await page.waitFor(() => document.getElementById('shared-words').hidden);
      await page.evaluate(settled);
      assert.deepEqual(
        await page.evaluate(() => window.errorsSeen),
        [],
        'errors logged opening and adding',
      );
      assert.deepEqual(await storedMisc(page), records(['apple', 'ice cream', "o'clock", 'zebra']));

      await withEngine(
        async ({ page: pupil }) => {
          await pupil.goto(link);
          await pupil.waitForSelector('#shared-add');
          await pupil.click('#shared-add');
          await pupil.waitFor(() => document.getElementById('shared-words').hidden);
          assert.deepEqual(await storedMisc(pupil), records(['apple', 'ice cream', "o'clock"]));
        },
        { url, open: null },
      );
    });
  },
);
