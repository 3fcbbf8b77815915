// A new build reaches a kept site, the home screen's app among them, at its next start: the
// start after the server has it finds the new worker, which keeps the new build whole and,
// the page alone and at its start picture, takes over, the page showing the new build; it
// stays with the server gone.

import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { site, siteKept } from '../harness.mjs';
import { engine, startPictureShown, withEngine } from '../engines.mjs';

const sha256 = (data) => crypto.createHash('sha256').update(data).digest('hex');

// The site as served: this build, or after next() the next, whose page says so and whose
// worker keeps it, by its hash, under a cache of its own.
function builds() {
  let next = false;
  const marker = '<meta name="hangman-build" content="next">';
  const page = (data) => Buffer.from(data.toString('utf8').replace('<head>', `<head>${marker}`));
  const nextPage = page(fs.readFileSync(path.join(site, 'index.html')));
  return {
    next: () => {
      next = true;
    },
    alter(where, data) {
      if (!next) return data;
      if (where === '/' || where === '/index.html') return nextPage;
      if (where !== '/sw.js') return data;
      const text = data.toString('utf8');
      const hash = /'\.\/': '([0-9a-f]{64})'/.exec(text)[1];
      return Buffer.from(
        text
          .replace(/const cacheName = `hangman-/, 'const cacheName = `hangman-next')
          .replace(hash, sha256(nextPage)),
      );
    },
  };
}

test(`a new build takes effect at the next start, in ${engine}`, { timeout: 200000 }, async () => {
  const served = builds();
  await withEngine(
    async ({ page, server }) => {
      await siteKept(page);
      const build = () =>
        page.evaluate(() => !!document.querySelector('meta[name="hangman-build"]'));
      assert.equal(await build(), false);
      served.next();
      await page.reload();
      // The page reloads itself as the new build takes over: a question asked meanwhile may
      // find no page to answer it, and is asked again.
      const nextKept = async () => {
        const names = await page.evaluate(() => caches.keys());
        return (
          names.some((name) => name.startsWith('hangman-next')) &&
          !names.some((name) => name.startsWith('hangman-') && !name.startsWith('hangman-next'))
        );
      };
      for (
        let tries = 0;
        !((await build().catch(() => false)) && (await nextKept().catch(() => false)));
        ++tries
      ) {
        assert.ok(tries < 60, 'waited 30 s in vain for the next build shown and kept');
        await new Promise((later) => setTimeout(later, 500));
      }
      await server.close();
      await page.reload();
      await startPictureShown(page);
      assert.equal(await build(), true, 'the next start shows the new build, the server gone');
    },
    { serving: { alter: served.alter } },
  );
});
