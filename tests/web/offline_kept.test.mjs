// Offline play is not lost: not by another copy of the site on the same server (two
// classes' builds in /a/ and /b/), not by the browser's or the player's clearing the kept
// files (the next visit online keeps them again), and where the browser's storage is too
// small for the site the words still come first, and the page says once that it cannot
// keep the game for offline play.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import {
  headlessFrame,
  openGame,
  record,
  serve,
  site,
  siteKept,
  storedMisc,
  temporaryDirectory,
  typeKeys,
  waitForPicture,
  withGame,
} from './harness.mjs';

// Until the page's caches hold `count` files in one cache.
async function keptFiles(page, count) {
  await page.waitForFunction(
    async (wanted) => {
      for (const name of await caches.keys()) {
        if ((await (await caches.open(name)).keys()).length === wanted) return true;
      }
      return false;
    },
    count,
    { polling: 200, timeout: 30000 },
  );
}

async function cachedFiles(page) {
  return page.evaluate(async () =>
    Promise.all(
      (await caches.keys()).map(async (name) => (await (await caches.open(name)).keys()).length),
    ),
  );
}

test(
  "a copy of another build on the same server leaves this copy's offline play",
  { timeout: 240000 },
  async () => {
    const root = temporaryDirectory('copies');
    for (const copy of ['a', 'b']) fs.symlinkSync(site, path.join(root, copy));
    // /b/ is another build: its worker's cache has another name.
    const server = await serve(root, {
      alter: (where, data) =>
        where === '/b/sw.js'
          ? Buffer.from(
              data.toString().replace(/(const cacheName = ['`])hangman-/, '$1hangman-other-'),
            )
          : data,
    });
    try {
      await withGame(
        async ({ context }) => {
          const a = await openGame(context, `${server.url}a/`);
          await siteKept(a);
          const b = await openGame(context, `${server.url}b/`, { newTab: true });
          await siteKept(b);
          await b.close();
          await a.close();
          await server.close();
          await context.setOffline(true);
          const again = await openGame(context, `${server.url}a/`, { newTab: true });
          const keys = 'Ann\rxy';
          await typeKeys(again, keys);
          await waitForPicture(again, headlessFrame(keys), '/a/ offline after a visit to /b/');
        },
        { url: server.url, open: null },
      );
    } finally {
      await server.close();
    }
  },
);

test(
  'kept files cleared are kept again at the next visit online',
  { timeout: 240000 },
  async () => {
    await withGame(async ({ page, context, url, server }) => {
      await siteKept(page);
      const [count] = await cachedFiles(page);
      await page.evaluate(async () => {
        for (const name of await caches.keys()) await caches.delete(name);
      });
      await openGame(context, url);
      await keptFiles(page, count);
      await server.close();
      await context.setOffline(true);
      const offline = await openGame(context, url, { newTab: true });
      const keys = 'Ann\rxy';
      await typeKeys(offline, keys);
      await waitForPicture(
        offline,
        headlessFrame(keys),
        'the menu offline after the files were cleared',
      );
    });
  },
);

test(
  'with too little storage for the site, a word is stored and the page says once it cannot keep the game',
  { timeout: 240000 },
  async () => {
    await withGame(
      async ({ context, url }) => {
        const page = context.pages()[0];
        const devtools = await context.newCDPSession(page);
        await devtools.send('Storage.overrideQuotaForOrigin', {
          origin: new URL(url).origin,
          quotaSize: 300 * 1024,
        });
        await openGame(context, url);
        await page.locator('.not-kept').waitFor();
        const keys = 'Ann\rxyfkite\r';
        await typeKeys(page, keys);
        await waitForPicture(page, headlessFrame(keys), 'More (Y/N)? after a word added');
        assert.deepEqual(await storedMisc(page), record('kite'));
        assert.equal(await page.locator('.not-kept').count(), 1);
        assert.equal(
          await page.textContent('.not-kept'),
          'The game cannot be kept for playing offline: ' +
            'this browser gives the game too little storage. It plays while online, and the words you ' +
            'add are kept.',
        );
        assert.deepEqual(await cachedFiles(page), [], 'nothing of the site kept');
      },
      { open: null },
    );
  },
);
