// One build at a time: with a page of one build open, another build deployed on the server
// serves no file into that page (its lazily loaded scripts are its own build's), and the new
// build takes over at the next visit: once the old build's pages are closed, or, for a lone
// tab loaded again, at its start picture.

import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { nameScreen, openGame, site, siteKept, waitForPicture, withGame } from './harness.mjs';

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest();

// Build B: the site with a share.js that says so, and the page and the worker that go with
// it (the script's address and digest, the worker's hashes and version).
function buildB() {
  const read = (name) => fs.readFileSync(path.join(site, name));
  const shareA = read('share.js');
  const shareB = Buffer.concat([shareA, Buffer.from('\nwindow.hangmanShareBuild = "B";\n')]);
  const indexA = read('index.html');
  const indexB = Buffer.from(
    indexA
      .toString()
      .replace(
        `share.js?${sha256(shareA).toString('hex').slice(0, 16)}`,
        `share.js?${sha256(shareB).toString('hex').slice(0, 16)}`,
      )
      .replace(
        `sha256-${sha256(shareA).toString('base64')}`,
        `sha256-${sha256(shareB).toString('base64')}`,
      )
      .replace('<title>', '<meta name="build" content="B"><title>'),
  );
  const swB = Buffer.from(
    read('sw.js')
      .toString()
      .replace(sha256(shareA).toString('hex'), sha256(shareB).toString('hex'))
      .replace(sha256(indexA).toString('hex'), sha256(indexB).toString('hex'))
      .replace(/hangman-([0-9a-f]{16})/, 'hangman-b$1'),
  );
  return { '/share.js': shareB, '/index.html': indexB, '/': indexB, '/sw.js': swB };
}

// The server's build, A (the site as built) until deploy() puts B in its place.
function deployment() {
  const b = buildB();
  let deployed = false;
  return {
    serving: { alter: (where, data) => (deployed && b[where]) || data },
    deploy: () => {
      deployed = true;
    },
  };
}

const pageBuild = (page) =>
  page.evaluate(() => (document.querySelector('meta[name="build"]') ? 'B' : 'A'));

// The build of the share.js the page loads when asked for a link.
async function shareBuild(page) {
  await page.click('#share-words');
  await page.waitForFunction(() => document.getElementById('share-said').textContent);
  await page.click('#share-close');
  return page.evaluate(() => (window.hangmanShareBuild === 'B' ? 'B' : 'A'));
}

// Until build B's worker is installed: waiting for the old build's pages to close, or in
// their place (the old build's cache gone).
async function bInstalled(page) {
  await page.waitForFunction(
    async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      const names = await caches.keys();
      return (
        names.some((name) => name.startsWith('hangman-b')) &&
        (registration.waiting || names.every((name) => name.startsWith('hangman-b')))
      );
    },
    undefined,
    { polling: 200, timeout: 30000 },
  );
}

test(
  "a page open while a new build is deployed loads only its own build's files",
  { timeout: 240000 },
  async () => {
    const { serving, deploy } = deployment();
    await withGame(
      async ({ page: first, context, url }) => {
        await siteKept(first);
        deploy();
        const second = await openGame(context, url, { newTab: true });
        await bInstalled(second);
        assert.equal(await shareBuild(first), 'A', "the open page's share.js is its own build's");
        assert.equal(
          await shareBuild(second),
          await pageBuild(second),
          "the second page's share.js is its own build's",
        );
        await first.close();
        await second.close();
        const next = await context.newPage();
        await next.goto(url);
        await next.waitForSelector('meta[name="build"]', { state: 'attached', timeout: 30000 });
        await next.locator('#stage[data-state="start"]').waitFor();
        await next.locator('#screen').click();
        await waitForPicture(next, nameScreen(), 'the name screen of build B');
        assert.equal(await shareBuild(next), 'B', "the next visit is build B's, whole");
      },
      { serving },
    );
  },
);

test('a lone tab takes the new build at its start picture', { timeout: 240000 }, async () => {
  const { serving, deploy } = deployment();
  await withGame(
    async ({ page, url }) => {
      await siteKept(page);
      deploy();
      // The visit that finds the new build takes it if still at the start picture once it is
      // installed; the next one does otherwise.
      await page.reload();
      await page.locator('#stage[data-state="start"]').waitFor();
      await bInstalled(page);
      if ((await pageBuild(page)) === 'A') await page.reload();
      await page.waitForSelector('meta[name="build"]', { state: 'attached', timeout: 30000 });
      await page.locator('#stage[data-state="start"]').waitFor();
      assert.equal(await shareBuild(page), 'B');
      assert.equal(page.url(), url);
    },
    { serving, open: 'start' },
  );
});
