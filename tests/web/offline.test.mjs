// After one visit the service worker holds the whole site: with the server gone and the
// browser offline, the page loads again and plays, its canvas the headless console's. The
// site's folder opened as files (from a USB stick) plays as well, and keeps its words.

import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';
import {
  headlessFrame,
  openGame,
  record,
  site,
  siteKept,
  storedMisc,
  typeKeys,
  waitForPicture,
  withGame,
} from './harness.mjs';

test('the page loads and plays offline after the first visit', { timeout: 240000 }, async () => {
  await withGame(async ({ page: first, context, url, server }) => {
    await siteKept(first);
    await server.close();
    await context.setOffline(true);
    await first.close();
    const page = await openGame(context, url, { newTab: true });
    // The game starts only once its word files are loaded too.
    const keys = 'Ann\rxy';
    await typeKeys(page, keys);
    await waitForPicture(page, headlessFrame(keys), 'the menu offline');
  });
});

test(
  'the site opened as files plays, keeps a word and logs no error',
  { timeout: 240000 },
  async () => {
    await withGame(
      async ({ context, url }) => {
        const errors = [];
        context.on('console', (message) => {
          if (message.type() === 'error') errors.push(message.text());
        });
        context.on('weberror', (error) => errors.push(String(error.error())));
        const page = await openGame(context, url);
        const keys = 'Ann\rxyfkite\r';
        await typeKeys(page, keys);
        await waitForPicture(page, headlessFrame(keys), 'More (Y/N)? in the page opened as files');
        assert.deepEqual(await storedMisc(page), record('kite'));
        assert.deepEqual(errors, []);
      },
      { url: pathToFileURL(path.join(site, 'index.html')).href, open: null },
    );
  },
);
