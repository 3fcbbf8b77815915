// After one visit the service worker holds the whole site: with the server gone and the
// browser offline, the page loads again and plays, its canvas the headless console's. The
// site's folder opened as files (from a USB stick) plays as well, and keeps its words.

import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { headlessFrame, openGame, record, site, siteKept, storedMisc, typeKeys, waitForPicture,
  withGame } from './harness.mjs';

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

test('the site opened as files plays and keeps a word', { timeout: 240000 }, async () => {
  await withGame(async ({ page }) => {
    const keys = 'Ann\rxyfkite\r';
    await typeKeys(page, keys);
    await waitForPicture(page, headlessFrame(keys), 'More (Y/N)? in the page opened as files');
    assert.deepEqual(await storedMisc(page), record('kite'));
  }, { url: pathToFileURL(path.join(site, 'index.html')).href });
});
