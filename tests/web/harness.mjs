// What the browser tests share: the built site served from this machine, Debian's Chromium
// headless with a fresh profile, the canvas read back as palette indices, and the headless
// console's picture of the same moment (frame_dump) to compare it with.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

// The built page and frame_dump, as CTest names them.
export const site = process.env.HANGMAN_SITE;
const frameDump = process.env.HANGMAN_FRAME_DUMP;

export const palette = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa, 0x555555,
  0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];

const types = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.css': 'text/css',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves a folder's files on a free port of 127.0.0.1 until close(). Each request's path
// goes into `asked`, when given, and `alter(path, data)` may answer other bytes.
export async function serve(root = site, { asked = null, alter = (where, data) => data } = {}) {
  if (!root) throw new Error('HANGMAN_SITE names no site to serve');
  const server = http.createServer((request, response) => {
    const where = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    if (asked) asked.push(where);
    let file = path.join(root, path.normalize(where));
    if (file.endsWith(path.sep)) file += 'index.html';
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, {
        'content-type': types[path.extname(file)] || 'application/octet-stream',
      });
      response.end(alter(where, data));
    });
  });
  await new Promise((listening) => server.listen(0, '127.0.0.1', listening));
  // Once closed, it stays closed: a test may take the server away before the end.
  let closing;
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () =>
      (closing ??= new Promise((closed) => {
        server.closeAllConnections();
        server.close(() => closed());
      })),
  };
}

// Runs `use(server)` with the site served as serve() serves it (`options` its asked and
// alter), and closes the server after, however `use` ends.
export async function withServer(use, options) {
  const server = await serve(site, options);
  try {
    return await use(server);
  } finally {
    await server.close();
  }
}

// A folder of the test's own (a browser's profile, a desktop, a recording), removed when the
// test's process ends: a browser's profile alone takes tens of megabytes.
const temporaryDirectories = [];
process.on('exit', () => {
  for (const directory of temporaryDirectories) {
    fs.rmSync(directory, { recursive: true, force: true });
  }
});
export function temporaryDirectory(what) {
  const directory = fs.mkdtempSync(path.join(os.tmpdir(), `hangman-web-${what}-`));
  temporaryDirectories.push(directory);
  return directory;
}

export const browserFlags = [
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

// Chromium as HANGMAN_CHROMIUM names it, or as found on PATH.
function chromiumPath() {
  if (process.env.HANGMAN_CHROMIUM) return process.env.HANGMAN_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

// Chromium with its own profile in `profile` (which outlives the browser, as a person's
// does): a browser context that close() ends. `device` gives a viewport, a pixel ratio and
// touch in place of the desktop's (touch.mjs).
export function launch(profile, device = {}) {
  return chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args: browserFlags,
    viewport: { width: 1000, height: 800 },
    acceptDownloads: true,
    ...device,
  });
}

// The headless console's screen after `keys`, run in `directory` (where the game finds and
// writes its word files), and then the keys of each of `later` once the game has settled
// after the keys before them (frame_dump): its picture, 640 x 480 palette indices, and the
// characters it shows, 30 rows of 80.
export function headlessScreen(keys, directory = temporaryDirectory('frame'), later = []) {
  if (!frameDump) throw new Error('HANGMAN_FRAME_DUMP names no frame_dump');
  const out = path.join(directory, 'frame.raw');
  const text = path.join(directory, 'text.txt');
  execFileSync(frameDump, ['--text', text, keys, out, ...later], { cwd: directory });
  return {
    frame: fs.readFileSync(out),
    rows: fs.readFileSync(text, 'utf8').split('\n').slice(0, 30),
  };
}

export function headlessFrame(keys, directory, later = []) {
  return headlessScreen(keys, directory, later).frame;
}

// Holds the program's download until the function it returns is called: the page stays at
// its start picture, the program not yet up.
export async function holdProgram(context) {
  let release;
  const held = new Promise((released) => {
    release = released;
  });
  await context.route('**/hangman.wasm', async (route) => {
    await held;
    await route.continue();
  });
  return release;
}

// The canvas as palette indices (255 where a pixel is of no palette colour).
export async function canvasFrame(page) {
  const base64 = await page.evaluate((colours) => {
    const canvas = document.getElementById('screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const indices = new Map(colours.map((rgb, index) => [rgb, index]));
    let text = '';
    for (let at = 0; at < rgba.length; at += 4) {
      const index = indices.get((rgba[at] << 16) | (rgba[at + 1] << 8) | rgba[at + 2]);
      text += String.fromCharCode(index === undefined ? 255 : index);
    }
    return btoa(text);
  }, palette);
  return Buffer.from(base64, 'base64');
}

// How many pixels differ, and the first that does.
export function differences(shown, expected) {
  let count = 0;
  let first = -1;
  for (let at = 0; at < expected.length; ++at) {
    if (shown[at] !== expected[at]) {
      if (first < 0) first = at;
      ++count;
    }
  }
  return { count, first };
}

// Waits until the canvas shows `expected` pixel for pixel; fails with where it differs,
// leaving a screenshot beside the test's output.
export async function waitForPicture(page, expected, what, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  let found;
  while (Date.now() < end) {
    found = differences(await canvasFrame(page), expected);
    if (found.count === 0) return;
    await page.waitForTimeout(100);
  }
  const shot = path.join(os.tmpdir(), `hangman-web-failure-${what.replace(/\W+/g, '-')}.png`);
  await page.screenshot({ path: shot });
  throw new Error(
    `${what}: ${found.count} pixels differ from the headless console's, the ` +
      `first at x ${found.first % 640}, y ${Math.floor(found.first / 640)} (screenshot ${shot})`,
  );
}

// Which of `pictures` (a name each) the canvas comes to show; fails if none does.
export async function whichPicture(page, pictures, what, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    const shown = await canvasFrame(page);
    for (const [name, picture] of Object.entries(pictures)) {
      if (shown.equals(picture)) return name;
    }
    await page.waitForTimeout(100);
  }
  throw new Error(`${what}: none of ${Object.keys(pictures).join(', ')} shows`);
}

// Types the keys, each byte one key as the headless script takes it: "\r" is Enter.
export async function typeKeys(page, keys) {
  for (const key of keys) {
    if (key === '\r') await page.keyboard.press('Enter');
    else if (key === '\b') await page.keyboard.press('Backspace');
    else await page.keyboard.type(key);
  }
}

// MISC.dat as the page's storage holds it (empty when it holds none).
export async function storedMisc(page) {
  const bytes = await page.evaluate(async () => {
    const stored = await Module.hangmanStorage.read('MISC.dat');
    return stored ? Array.from(stored) : [];
  });
  return Buffer.from(bytes);
}

// Loads a text file through #load-words; what the page says then, item by item (and clears).
export async function loadWords(page, name, contents) {
  await page.setInputFiles('#load-words', { name, mimeType: 'text/plain', buffer: contents });
  await page.waitForFunction(() => document.querySelectorAll('#word-report li').length > 0);
  const said = await page.$$eval('#word-report li', (items) =>
    items.map((item) => item.textContent),
  );
  await page.evaluate(() => document.getElementById('word-report').replaceChildren());
  return said;
}

// Stores a word file in the page's storage, whose contents the game reads over the
// supplied file's (as it does MISC.dat's).
export async function storeWords(page, name, words) {
  const bytes = [...Buffer.concat(words.map(record))];
  await page.evaluate(
    async ([file, contents]) => {
      await Module.hangmanStorage.write(file, new Uint8Array(contents));
    },
    [name, bytes],
  );
}

// The 15-byte record of a word as the editor stores it.
export function record(word) {
  return Buffer.from(word.padEnd(15, ' '), 'latin1');
}

// Opens the page (in the context's first tab, or a new one) and waits until it shows its
// start picture, the program held until the player starts it.
export async function openStartPicture(context, url, { newTab = false } = {}) {
  const page = (!newTab && context.pages()[0]) || (await context.newPage());
  await page.goto(url);
  await page.locator('#stage[data-state="start"]').waitFor();
  return page;
}

// Opens the page as openStartPicture does, starts the program with a click on the picture
// (a tap with `tap`) and waits for the name screen as the headless console shows it.
export async function openGame(context, url, { newTab = false, tap = false } = {}) {
  const page = await openStartPicture(context, url, { newTab });
  const picture = page.locator('#screen');
  await (tap ? picture.tap() : picture.click());
  await waitForPicture(page, nameScreen(), 'the name screen');
  return page;
}

// Runs `use({ page, context, url, server })` in a Chromium of its own, closed after however
// `use` ends, at `url`, or else at the site on a server of its own (started with `serving`,
// serve's options, and closed after). `profile`: a fresh one unless given; `device`: a
// viewport and touch in place of the desktop's (touch.mjs). `open`: 'game' for the name
// screen (openGame, by a tap on a touch device), 'start' for the start picture, null for
// nothing yet (page undefined).
export async function withGame(
  use,
  { url, serving, profile = temporaryDirectory('profile'), device = {}, open = 'game' } = {},
) {
  if (!url) {
    return withServer(
      (server) =>
        withGame((game) => use({ ...game, server }), { url: server.url, profile, device, open }),
      serving,
    );
  }
  const context = await launch(profile, device);
  try {
    const page =
      open === 'game'
        ? await openGame(context, url, { tap: !!device.hasTouch })
        : open === 'start'
          ? await openStartPicture(context, url)
          : undefined;
    return await use({ page, context, url });
  } finally {
    await context.close();
  }
}

// Until the service worker has kept the site and controls the page.
export async function siteKept(page) {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((claimed) =>
        navigator.serviceWorker.addEventListener('controllerchange', claimed),
      );
    }
  });
}

let nameScreenFrame;
export function nameScreen() {
  if (!nameScreenFrame) nameScreenFrame = headlessFrame('');
  return nameScreenFrame;
}
