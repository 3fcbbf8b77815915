// The page as a server gives it: web.sh's server sends each file compressed and the program
// as application/wasm, compiled as it downloads; the first visit asks for no file twice, its
// service worker keeping what the page loaded; and a copy in the browser's cache that is not
// of this build is never kept.

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { openGame, site, siteKept, withGame } from './harness.mjs';

const serveScript = path.join(
  path.dirname(fileURLToPath(import.meta.url)),
  '../../scripts/serve.py',
);

// What the service worker's cache holds for a file of the site, as bytes.
async function keptCopy(page, file) {
  return Buffer.from(
    await page.evaluate(async (name) => {
      const cache = await caches.open(
        (await caches.keys()).find((key) => key.startsWith('hangman-')),
      );
      return Array.from(new Uint8Array(await (await cache.match(name)).arrayBuffer()));
    }, file),
  );
}

test(
  "web.sh's server sends the files compressed, the program streamed",
  { timeout: 240000 },
  async () => {
    const server = spawn('python3', [serveScript, site, '0'], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    try {
      const lines = readline.createInterface({ input: server.stdout });
      const { value: url } = await lines[Symbol.asyncIterator]().next();
      // The answers watched and the compiling hooked before the page opens.
      await withGame(
        async ({ context }) => {
          const answers = new Map();
          context.on('response', (response) =>
            answers.set(new URL(response.url()).pathname, response),
          );
          await context.addInitScript(() => {
            const instantiate = WebAssembly.instantiateStreaming;
            WebAssembly.instantiateStreaming = (...args) => {
              window.streamed = true;
              return instantiate.apply(WebAssembly, args);
            };
          });
          const page = await openGame(context, url);
          assert.ok(
            await page.evaluate(() => window.streamed),
            'compiled with instantiateStreaming',
          );
          const headers = async (file) => answers.get(file).allHeaders();
          for (const file of ['/', '/hangman.js', '/hangman.wasm', '/page.js']) {
            assert.match(
              (await headers(file))['content-encoding'] || '',
              /^(br|gzip)$/,
              `${file} compressed`,
            );
          }
          assert.equal((await headers('/hangman.wasm'))['content-type'], 'application/wasm');
          assert.ok(
            !answers.has('/hangman.wasm.js'),
            'the form for files is not loaded when served',
          );
        },
        { url, open: null },
      );
    } finally {
      server.kill();
    }
  },
);

test(
  'the first visit asks for no file twice, and the service worker keeps them all',
  { timeout: 240000 },
  async () => {
    const asked = [];
    await withGame(
      async ({ page }) => {
        await siteKept(page);
        assert.deepEqual(
          asked.filter((file, at) => asked.indexOf(file) !== at),
          [],
          `asked: ${asked}`,
        );
        for (const file of ['./', 'hangman.js', 'hangman.wasm']) {
          assert.ok(
            (await keptCopy(page, file)).equals(
              fs.readFileSync(path.join(site, file === './' ? 'index.html' : file)),
            ),
            file,
          );
        }
      },
      { serving: { asked } },
    );
  },
);

test(
  'a copy that is not of this build is fetched again, not kept',
  { timeout: 240000 },
  async () => {
    // The first hangman.js the browser gets (and plays) is another build's: a comment longer.
    let first = true;
    const asked = [];
    const alter = (where, data) => {
      if (where !== '/hangman.js' || !first) return data;
      first = false;
      return Buffer.concat([data, Buffer.from('\n// another build\n')]);
    };
    await withGame(
      async ({ page }) => {
        await siteKept(page);
        assert.equal(asked.filter((file) => file === '/hangman.js').length, 2);
        assert.ok(
          (await keptCopy(page, 'hangman.js')).equals(
            fs.readFileSync(path.join(site, 'hangman.js')),
          ),
        );
      },
      { serving: { asked, alter } },
    );
  },
);
