// The browser benchmark: the game's page against a minimal page (a 640 x 480 canvas that
// fills a rectangle) and a minimal emscripten program (the same, drawn by a compiled main),
// in the same run, in Debian's Chromium headless. Each is served as web.sh serves the page
// (scripts/serve.py), behind a proxy that counts the bytes and requests of every visit; and
// the key to canvas in Firefox too. A report, not a test: it prints the figures whatever they
// are.
//
//   node bench/web/bench.mjs SITE MINIMAL_EMSCRIPTEN    (bench/web/run.sh builds both)
//
// BENCH_SERVER='python3 -m http.server PORT --bind 127.0.0.1 --directory DIR' serves the
// folders with another server (PORT and DIR are filled in), as web.sh once did.

import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import net from 'node:net';
import path from 'node:path';
import zlib from 'node:zlib';
import { launch, temporaryDirectory } from '../../tests/web/harness.mjs';

const site = path.resolve(process.argv[2]);
const minimalEmscripten = path.resolve(process.argv[3]);
const here = path.dirname(new URL(import.meta.url).pathname);
const loads = Number(process.env.BENCH_LOADS || 7);
const idleSeconds = Number(process.env.BENCH_IDLE_SECONDS || 20);
const idleRuns = Number(process.env.BENCH_IDLE_RUNS || 3);
const keys = Number(process.env.BENCH_KEYS || 60);
// Which figures to take: BENCH_FIGURES=first,repeat for the start-up alone.
const figuresWanted = (
  process.env.BENCH_FIGURES || 'first,repeat,answered,idle,keys,firefox'
).split(',');
// The keys of the per-key profile.
const profiledKeys = Number(process.env.BENCH_PROFILED_KEYS || 400);

// A school laptop: the CPU six times slower, and a slow school network.
const slowCpu = 6;
const slowNetwork = {
  offline: false,
  latency: 150,
  downloadThroughput: 1.6e6 / 8,
  uploadThroughput: 1.6e6 / 8,
};

// In the page: at each animation frame after a draw on the canvas, the picture read back
// from it (a hash of its pixels) and the frame's time (from the start of the navigation).
function watchPicture() {
  window.benchFrames = [];
  let drawn = false;
  for (const name of ['putImageData', 'fillRect', 'drawImage']) {
    const draw = CanvasRenderingContext2D.prototype[name];
    CanvasRenderingContext2D.prototype[name] = function (...args) {
      drawn = true;
      // The game's program draws with putImageData alone.
      if (name === 'putImageData') mark('program drew');
      return draw.apply(this, args);
    };
  }
  // Where the start-up spends its time, as marks: the program compiled, the storage
  // opened, the first draw (the files' arrivals come from the resource timings).
  const mark = (name, startTime = performance.now()) => {
    if (!performance.getEntriesByName(name).length) performance.mark(name, { startTime });
  };
  for (const name of ['instantiate', 'instantiateStreaming']) {
    const instantiate = WebAssembly[name];
    if (!instantiate) continue;
    WebAssembly[name] = function (...args) {
      mark(`${name} called`);
      return instantiate.apply(this, args).then((result) => {
        mark(`${name} done`);
        return result;
      });
    };
  }
  const open = IDBFactory.prototype.open;
  IDBFactory.prototype.open = function (...args) {
    mark('indexedDB opened');
    return open.apply(this, args);
  };
  const frame = (time) => {
    if (drawn) {
      mark('first drawn frame', time);
      drawn = false;
      const canvas = document.getElementById('screen');
      const pixels = new Int32Array(
        canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data.buffer,
      );
      let hash = 0;
      for (let at = 0; at < pixels.length; ++at) hash = (Math.imul(hash, 31) + pixels[at]) | 0;
      window.benchFrames.push([time, hash]);
      // The answered figure's key (answeredVisit).
      if (window.benchFrames.length === 1 && window.benchPictureShown) window.benchPictureShown();
    }
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}

// In the page, for the game: when the first key was pressed (benchKeyAt) and the animation frame
// that first showed the program's name screen (benchAnswered), which the program draws as it
// hands over the screen's text (console/browser/browser.js).
function watchNameScreen() {
  document.addEventListener(
    'keydown',
    (event) => {
      if (window.benchKeyAt === undefined) window.benchKeyAt = event.timeStamp;
    },
    true,
  );
  document.addEventListener('hangman-text', (event) => {
    if (!event.detail.some((row) => row.includes('Enter name and press <ENTER>:'))) return;
    requestAnimationFrame((time) => {
      if (window.benchAnswered === undefined) window.benchAnswered = time;
    });
  });
}

// In the page: when the game's canvas is drawn on after each key or tap on the on-screen
// keys (for the key figures), from the event's time and from when the page's first listener
// hears of it (benchHeard).
function watchDraws() {
  window.benchKeys = [];
  window.benchHeard = [];
  let pendingKey = null;
  let heardAt = null;
  const note = (event) => {
    pendingKey = event.timeStamp;
    heardAt = performance.now();
  };
  document.addEventListener('keydown', note, true);
  document.addEventListener(
    'pointerdown',
    (event) => {
      if (event.target.closest && event.target.closest('#touch-keys')) note(event);
    },
    true,
  );
  for (const name of ['putImageData', 'fillRect']) {
    const draw = CanvasRenderingContext2D.prototype[name];
    CanvasRenderingContext2D.prototype[name] = function (...args) {
      const now = performance.now();
      if (window.benchFirstDraw === undefined) window.benchFirstDraw = now;
      if (pendingKey !== null && this.canvas.id === 'screen') {
        window.benchKeys.push(now - pendingKey);
        window.benchHeard.push(now - heardAt);
        pendingKey = null;
      }
      return draw.apply(this, args);
    };
  }
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}
function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
}

// CPU nanoseconds of every thread of every process below this one (the browser's).
function browserCpuNanoseconds() {
  const parents = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // The process ended meanwhile.
    }
  }
  let total = 0;
  for (const pid of parents.keys()) {
    let up = parents.get(pid);
    while (up > 1 && up !== process.pid) up = parents.get(up);
    if (up !== process.pid) continue;
    try {
      for (const task of fs.readdirSync(`/proc/${pid}/task`)) {
        total += Number(
          fs.readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0],
        );
      }
    } catch {
      // The process ended meanwhile.
    }
  }
  return total;
}

// Serves a folder as BENCH_SERVER or scripts/serve.py does, behind a proxy that counts
// what goes over the wire: visit() starts a count, and visited() answers the requests
// (method and path) and bytes sent to the browser since.
async function serve(folder) {
  const port = await new Promise((found) => {
    const probe = net.createServer().listen(0, '127.0.0.1', () => {
      const { port: free } = probe.address();
      probe.close(() => found(free));
    });
  });
  const command =
    process.env.BENCH_SERVER || `python3 ${path.join(here, '../../scripts/serve.py')} DIR PORT`;
  const server = spawn(
    'sh',
    ['-c', `exec ${command.replace('DIR', folder).replace('PORT', port)}`],
    { stdio: 'ignore' },
  );
  for (let tries = 0; ; ++tries) {
    const up = await new Promise((answer) => {
      const socket = net.connect(port, '127.0.0.1', () => {
        socket.end();
        answer(true);
      });
      socket.on('error', () => answer(false));
    });
    if (up) break;
    if (tries > 100) throw new Error(`no server on port ${port}: ${command}`);
    await new Promise((wait) => setTimeout(wait, 50));
  }
  let requests = [];
  let bytes = 0;
  const proxy = net.createServer((browser) => {
    const upstream = net.connect(port, '127.0.0.1');
    browser.on('data', (data) => {
      for (const line of data.toString('latin1').matchAll(/^(GET|HEAD|POST) (\S+) HTTP/gm)) {
        requests.push(`${line[1]} ${line[2]}`);
      }
      upstream.write(data);
    });
    upstream.on('data', (data) => {
      bytes += data.length;
      browser.write(data);
    });
    browser.on('end', () => upstream.end());
    upstream.on('end', () => browser.end());
    browser.on('error', () => upstream.destroy());
    upstream.on('error', () => browser.destroy());
  });
  await new Promise((listening) => proxy.listen(0, '127.0.0.1', listening));
  return {
    url: `http://127.0.0.1:${proxy.address().port}/`,
    visit() {
      requests = [];
      bytes = 0;
    },
    visited: () => ({ requests, bytes }),
    close: async () => {
      server.kill();
      await new Promise((closed) => proxy.close(closed));
    },
  };
}

async function withContext(use, watch = null, device = {}) {
  const context = await launch(temporaryDirectory('bench'), device);
  try {
    for (const each of [watch].flat()) if (each) await context.addInitScript(each);
    return await use(context);
  } finally {
    await context.close();
  }
}

// A new tab that the CPU and the network are slowed for as `slow` says.
async function newPage(context, slow = {}) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  if (slow.cpu) await cdp.send('Emulation.setCPUThrottlingRate', { rate: slow.cpu });
  if (slow.network) {
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', slow.network);
  }
  return page;
}

// Milliseconds from the start of the navigation to the animation frame at which the
// canvas first showed the picture it settles on (the last seen; a blinking cursor's two
// pictures both count).
async function settledPicture(page, slow) {
  await page.waitForFunction(() => window.benchFrames.length > 0, null, { timeout: 60000 });
  let count = 0;
  for (;;) {
    await page.waitForTimeout(slow.cpu || slow.network ? 3000 : 1500);
    const now = await page.evaluate(() => window.benchFrames.length);
    if (now === count) break;
    count = now;
    if (count > 100) break;
  }
  const frames = await page.evaluate(() => window.benchFrames);
  const last = frames[frames.length - 1][0];
  const settled = new Set(frames.filter(([time]) => time > last - 1200).map(([, hash]) => hash));
  return frames.find(([, hash]) => settled.has(hash))[0];
}

// The start-up's own marks (performance.mark), when the page makes any.
function marks(page) {
  return page.evaluate(() =>
    Object.fromEntries([
      ...performance
        .getEntriesByType('resource')
        .filter((entry) => /\.(js|wasm)$/.test(entry.name))
        .map((entry) => [`${entry.name.replace(/.*\//, '')} arrived`, entry.responseEnd]),
      ...performance
        .getEntriesByType('navigation')
        .map((entry) => ['page arrived', entry.responseEnd]),
      ...performance.getEntriesByType('mark').map((entry) => [entry.name, entry.startTime]),
    ]),
  );
}

// A first visit (a new profile, nothing cached): the first picture, what the page marked,
// and, once the service worker (if any) has the site, the requests and bytes of the visit.
async function firstVisit(server, file, slow = {}) {
  return withContext(async (context) => {
    server.visit();
    const page = await newPage(context, slow);
    await page.goto(server.url + file);
    const picture = await settledPicture(page, slow);
    await page.evaluate(async () => {
      if (!('serviceWorker' in navigator)) return;
      const registered = await Promise.race([
        navigator.serviceWorker.ready,
        new Promise((none) => setTimeout(none, 8000)),
      ]);
      if (registered && !navigator.serviceWorker.controller) {
        await new Promise((claimed) =>
          navigator.serviceWorker.addEventListener('controllerchange', claimed),
        );
      }
    });
    await page.waitForTimeout(1000);
    return { picture, marks: await marks(page), ...server.visited() };
  }, watchPicture);
}

// The site visited once in the profile, and its service worker (if any) settled, as the visits
// before a repeat visit leave it.
async function visitBefore(context, server, file) {
  const first = await newPage(context);
  await first.goto(server.url + file);
  await settledPicture(first, {});
  await first.evaluate(async () => {
    if ('serviceWorker' in navigator && (await navigator.serviceWorker.getRegistration())) {
      await navigator.serviceWorker.ready;
    }
  });
  await first.waitForTimeout(1000);
  await first.close();
}

// A visit after the first, in a new tab of the same profile: the first picture.
async function repeatVisit(server, file) {
  return withContext(async (context) => {
    await visitBefore(context, server, file);
    server.visit();
    const page = await newPage(context);
    await page.goto(server.url + file);
    return { picture: await settledPicture(page, {}), ...server.visited() };
  }, watchPicture);
}

// A visit to the game, first or repeat (`repeat`), with a key pressed as soon as the page
// tells of the first animation frame that shows the start picture: milliseconds from the
// start of the navigation to that frame, to the key, and to the frame that shows the
// program's name screen.
async function answeredVisit(server, slow, repeat) {
  return withContext(
    async (context) => {
      if (repeat) await visitBefore(context, server, '');
      const page = await newPage(context, slow);
      let pressed = null;
      await context.exposeBinding('benchPictureShown', (source) => {
        if (source.page === page && !pressed) pressed = page.keyboard.press('a');
      });
      await page.goto(server.url, { waitUntil: 'commit' });
      await page.waitForFunction(() => window.benchAnswered !== undefined, null, {
        timeout: 60000,
      });
      await pressed;
      return page.evaluate(() => ({
        picture: window.benchFrames[0][0],
        key: window.benchKeyAt,
        answered: window.benchAnswered,
      }));
    },
    [watchPicture, watchNameScreen],
  );
}

// The minimal emscripten program's first picture in the same conditions.
async function emscriptenVisit(server, slow, repeat) {
  return withContext(async (context) => {
    if (repeat) await visitBefore(context, server, 'minimal_emscripten.html');
    const page = await newPage(context, slow);
    await page.goto(server.url + 'minimal_emscripten.html');
    return settledPicture(page, slow);
  }, watchPicture);
}

// Percent of one core the browser uses over idleSeconds, the page settled as `ready` leaves it.
async function idleCpu(url, ready) {
  return withContext(async (context) => {
    const page = context.pages()[0] || (await context.newPage());
    await page.goto(url);
    await ready(page);
    await page.waitForTimeout(3000);
    const before = browserCpuNanoseconds();
    await page.waitForTimeout(idleSeconds * 1000);
    return ((browserCpuNanoseconds() - before) / 1e9 / idleSeconds) * 100;
  });
}

// Milliseconds from each key's event to the canvas drawn on after it: a letter and a
// Backspace by turns (the name prompt echoes and rubs out one character).
async function keyToCanvas(url, ready) {
  return withContext(async (context) => {
    const page = context.pages()[0] || (await context.newPage());
    await page.goto(url);
    await ready(page);
    for (let key = 0; key < keys; ++key) {
      await page.keyboard.press(key % 2 ? 'Backspace' : 'a');
      await page.waitForTimeout(50);
    }
    // The first keys also start the sound.
    return page.evaluate(() => ({
      event: window.benchKeys.slice(4),
      heard: window.benchHeard.slice(4),
    }));
  }, watchDraws);
}

// The same with taps on the on-screen keys of a phone, from the touch's pointerdown.
async function tapToCanvas(url, ready) {
  return withContext(
    async (context) => {
      const page = context.pages()[0] || (await context.newPage());
      await page.goto(url);
      await ready(page);
      for (let key = 0; key < keys; ++key) {
        await page.locator(`#touch-keys [data-key="${key % 2 ? 'Backspace' : 'a'}"]`).tap();
        await page.waitForTimeout(50);
      }
      return page.evaluate(() => ({
        event: window.benchKeys.slice(4),
        heard: window.benchHeard.slice(4),
      }));
    },
    watchDraws,
    { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
  );
}

// Microseconds of the page's own JavaScript for each key, from a CPU profile of
// `profiledKeys` keys (a letter and a Backspace by turns, 20 ms apart): the samples in the
// page's functions (and the program and the browser's functions they call, and the garbage
// collector), each run of them with no gap of 2 ms a key's; and of that the screen's text
// handed to the screen reader's mirror (hangman_screen_text, console/browser/browser.js, and what it
// calls).
async function keyJavaScript(url, ready) {
  return withContext(async (context) => {
    const page = context.pages()[0] || (await context.newPage());
    await page.goto(url);
    await ready(page);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 10 });
    await cdp.send('Profiler.start');
    for (let key = 0; key < profiledKeys; ++key) {
      await page.keyboard.press(key % 2 ? 'Backspace' : 'a');
      await page.waitForTimeout(20);
    }
    const { profile } = await cdp.send('Profiler.stop');
    const nodes = new Map(profile.nodes.map((node) => [node.id, node]));
    const parents = new Map();
    for (const node of profile.nodes)
      for (const child of node.children || []) parents.set(child, node.id);
    const notJavaScript = ['(idle)', '(program)', '(root)'];
    const withinText = (id) => {
      for (let at = id; at !== undefined; at = parents.get(at)) {
        if (nodes.get(at).callFrame.functionName.endsWith('hangman_screen_text')) return true;
      }
      return false;
    };
    const runs = [];
    let time = profile.startTime;
    let last = -Infinity;
    profile.samples.forEach((id, at) => {
      time += profile.timeDeltas[at];
      if (notJavaScript.includes(nodes.get(id).callFrame.functionName)) return;
      // A sample stands for the time until the next.
      const lasting = profile.timeDeltas[at + 1] || 0;
      if (time - last > 2000) runs.push({ all: 0, text: 0 });
      const run = runs[runs.length - 1];
      run.all += lasting;
      if (withinText(id)) run.text += lasting;
      last = time;
    });
    // The first keys also start the sound.
    const keyRuns = runs.slice(4);
    return { all: keyRuns.map((run) => run.all), text: keyRuns.map((run) => run.text) };
  });
}

// Firefox's key to canvas beside the minimal page's, by turns, through puppeteer-core over
// WebDriver BiDi (tests/web's packages) and Debian's firefox-esr; null (with why) when either
// is missing.
async function firefoxKeyToCanvas(gameUrl, minimalUrl) {
  let puppeteer;
  try {
    puppeteer = createRequire(path.join(here, '../../tests/web/package.json'))('puppeteer-core');
  } catch {
    return { skipped: 'tests/web/node_modules has no puppeteer-core' };
  }
  let firefox = process.env.HANGMAN_FIREFOX;
  if (!firefox) {
    try {
      firefox = execFileSync('sh', ['-c', 'command -v firefox-esr || command -v firefox'], {
        encoding: 'utf8',
      }).trim();
    } catch {
      return { skipped: 'no firefox-esr (or firefox) on PATH nor HANGMAN_FIREFOX' };
    }
  }
  const pause = (milliseconds) => new Promise((done) => setTimeout(done, milliseconds));
  let version = '';
  const visit = async (url, game) => {
    // Timers at their full precision, as Chromium's are for a page on 127.0.0.1.
    const browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: firefox,
      headless: true,
      userDataDir: temporaryDirectory('bench-firefox'),
      extraPrefsFirefox: { 'privacy.reduceTimerPrecision': false },
    });
    try {
      version = await browser.version();
      const page = await browser.newPage();
      await page.evaluateOnNewDocument(watchDraws);
      await page.goto(url);
      if (game) {
        await page.waitForSelector('#stage[data-state="start"]');
        await page.click('#screen');
        await pause(500);
      }
      for (let key = 0; key < keys; ++key) {
        await page.keyboard.press(key % 2 ? 'Backspace' : 'a');
        await pause(50);
      }
      return await page.evaluate(() => window.benchKeys.slice(4));
    } finally {
      await browser.close();
    }
  };
  const figures = { game: [], minimal: [] };
  for (let turn = 0; turn < 3; ++turn) {
    figures.game.push(...(await visit(gameUrl, true)));
    figures.minimal.push(...(await visit(minimalUrl, false)));
  }
  return { ...figures, version };
}

// The speaker's clock against the page's while the intro's tunes play: the sound device asks
// for a block of samples at a time, and the queue advances by each. Returns the spread of
// (wall time - samples played) within each run of the device, and the block's length.
async function speakerClock(url) {
  return withContext(async (context) => {
    const page = context.pages()[0] || (await context.newPage());
    await page.goto(url);
    await page.locator('#stage[data-state="start"]').waitFor();
    await page.evaluate(() => {
      window.benchBlocks = [];
      // The export replaces itself on its first call: the watch goes back each time.
      const render = window._hangman_render_audio;
      const watched = (count) => {
        window.benchBlocks.push([performance.now(), count]);
        const samples = render(count);
        window._hangman_render_audio = watched;
        return samples;
      };
      window._hangman_render_audio = watched;
    });
    await page.locator('#screen').click();
    for (const key of ['A', 'n', 'n', 'Enter', 'x', 'y']) await page.keyboard.press(key);
    await page.waitForTimeout(4000);
    return page.evaluate(() => {
      // Each run of the device, from its start to its stop: the spread of (wall time -
      // samples played) within it.
      const runs = [];
      let run = null;
      let last = -Infinity;
      for (const [at, count] of window.benchBlocks) {
        if (at - last > 100) runs.push((run = { start: at, samples: 0, offsets: [] }));
        run.offsets.push(at - run.start - run.samples / 48);
        run.samples += count;
        last = at;
      }
      const long = runs.filter((each) => each.offsets.length >= 10);
      return {
        runs: long.length,
        blocks: long.reduce((sum, each) => sum + each.offsets.length, 0),
        spread: Math.max(
          ...long.map((each) => Math.max(...each.offsets) - Math.min(...each.offsets)),
        ),
        block: window.benchBlocks.length ? window.benchBlocks[0][1] / 48 : 0,
      };
    });
  }, watchDraws);
}

const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
const ms = (n) => `${n.toFixed(0)} ms`;
const times = (a, b) => `${(a / b).toFixed(2)}x`;

// Each file of the folder that a server sends (not the precompressed copies): raw, gzipped.
function fileSizes(folder) {
  return fs
    .readdirSync(folder)
    .filter((file) => !/\.(gz|br)$/.test(file))
    .sort()
    .map((file) => {
      const data = fs.readFileSync(path.join(folder, file));
      return {
        file,
        raw: data.length,
        gzipped: zlib.gzipSync(data, { level: 9 }).length,
        brotli: zlib.brotliCompressSync(data).length,
      };
    });
}

const gameServer = await serve(site);
const minimalServer = await serve(here);
const emscriptenServer = await serve(minimalEmscripten);
const subjects = [
  ['game', gameServer, ''],
  ['minimal page', minimalServer, 'minimal.html'],
  ['minimal emscripten', emscriptenServer, 'minimal_emscripten.html'],
];
// The game's page waits at its start picture for a tap or a click on the picture.
const started = async (page) => {
  await page.locator('#stage[data-state="start"]').waitFor();
  const picture = page.locator('#screen');
  await ((await page.evaluate(() => matchMedia('(pointer: coarse)').matches))
    ? picture.tap()
    : picture.click());
  await page.waitForTimeout(500);
};
const atMenu = async (page) => {
  await started(page);
  for (const key of ['A', 'n', 'n', 'Enter', 'x', 'y']) {
    await page.keyboard.press(key);
    await page.waitForTimeout(200);
  }
  await page.waitForTimeout(3000);
};
const atNamePrompt = started;
try {
  console.log(
    `Browser benchmark (Chromium headless, served from 127.0.0.1 by ${process.env.BENCH_SERVER ? 'BENCH_SERVER' : 'scripts/serve.py'}; medians of ${loads} visits)`,
  );
  console.log('  files of the site:');
  for (const { file, raw, gzipped, brotli } of fileSizes(site)) {
    console.log(
      `    ${file.padEnd(24)} ${kb(raw).padStart(9)} raw ${kb(gzipped).padStart(9)} gzipped ${kb(brotli).padStart(9)} brotli`,
    );
  }
  if (figuresWanted.includes('first')) await firstVisits();
  if (figuresWanted.includes('repeat')) await repeatVisits();
  if (figuresWanted.includes('answered')) await answered();
  if (figuresWanted.includes('idle')) await idle();
  if (figuresWanted.includes('keys')) await keysAndSound();
  if (figuresWanted.includes('firefox')) await firefoxKeys();
} finally {
  for (const [, server] of subjects) await server.close();
}

async function firstVisits() {
  // The subjects by turns, so that the machine's moods of the moment weigh on each alike.
  const figures = Object.fromEntries(
    subjects.map(([name]) => [name, { fast: [], cpu: [], network: [] }]),
  );
  for (let load = 0; load < loads; ++load) {
    for (const [name, server, file] of subjects) {
      const { fast, cpu, network } = figures[name];
      fast.push(await firstVisit(server, file));
      cpu.push(await firstVisit(server, file, { cpu: slowCpu }));
      network.push(await firstVisit(server, file, { network: slowNetwork }));
    }
  }
  const pictures = (visits) => visits.map((visit) => visit.picture);
  const row = (what, key, target) => {
    const cells = subjects.map(([name]) => {
      const values = pictures(figures[name][key]);
      return `${name} ${ms(median(values))} (${ms(Math.min(...values))}-${ms(Math.max(...values))})`;
    });
    console.log(
      `  ${what.padEnd(28)} ${cells.join(', ')}${
        target
          ? '; ' +
            target(
              median(pictures(figures.game[key])),
              median(pictures(figures['minimal page'][key])),
              median(pictures(figures['minimal emscripten'][key])),
            )
          : ''
      }`,
    );
  };
  console.log('  first picture, first visit (median (fastest-slowest)):');
  row(
    'at full speed',
    'fast',
    (game, page) => `game ${times(game, page)} the minimal page (target 2x)`,
  );
  row(`CPU ${slowCpu}x slower`, 'cpu', () => 'target game 1000 ms');
  row(
    '1.6 Mbit/s, 150 ms',
    'network',
    (game, page, emscripten) =>
      `game ${times(game, emscripten)} the minimal emscripten program (target 1.5x)`,
  );
  const gameMarks = figures.game.fast.map((visit) => visit.marks);
  const slowMarks = figures.game.cpu.map((visit) => visit.marks);
  if (Object.keys(gameMarks[0]).length) {
    console.log(
      "  the game's start-up, median ms from the navigation (full speed / CPU 6x slower):",
    );
    const at = (name) => median(gameMarks.map((each) => each[name]));
    for (const name of Object.keys(gameMarks[0]).sort((a, b) => at(a) - at(b))) {
      console.log(
        `    ${name.padEnd(40)} ${ms(median(gameMarks.map((each) => each[name])))} / ${ms(median(slowMarks.map((each) => each[name])))}`,
      );
    }
  }
  for (const [name] of subjects) {
    const visit = figures[name].fast[0];
    const twice = visit.requests.filter((request, at) => visit.requests.indexOf(request) !== at);
    console.log(
      `  bytes over the wire, ${name}: ${kb(median(figures[name].fast.map((each) => each.bytes)))} in ${visit.requests.length} requests${twice.length ? `, asked twice: ${twice.join(', ')}` : ''}${name === 'game' ? ' (target 200 KB)' : ''}`,
    );
    if (name === 'game') console.log(`    ${visit.requests.join(', ')}`);
  }
}

async function repeatVisits() {
  // By turns, as above.
  const compared = subjects.slice(0, 2);
  const repeats = Object.fromEntries(compared.map(([name]) => [name, []]));
  for (let load = 0; load < loads; ++load) {
    for (const [name, server, file] of compared)
      repeats[name].push(await repeatVisit(server, file));
  }
  const repeatGame = median(repeats.game.map((visit) => visit.picture));
  const repeatPage = median(repeats['minimal page'].map((visit) => visit.picture));
  console.log(
    `  first picture, repeat visit: game ${ms(repeatGame)} (${kb(median(repeats.game.map((visit) => visit.bytes)))} over the wire), minimal page ${ms(repeatPage)}; game ${times(repeatGame, repeatPage)} (target 1.5x)`,
  );
}

// A key pressed the moment the start picture shows, to the program's name screen, against the
// minimal emscripten program's first picture in the same conditions, the two by turns.
async function answered() {
  const conditions = [
    ['first visit, full speed', {}, false],
    [`first visit, CPU ${slowCpu}x slower`, { cpu: slowCpu }, false],
    ['repeat visit, full speed', {}, true],
    [`repeat visit, CPU ${slowCpu}x slower`, { cpu: slowCpu }, true],
    [
      `school laptop (CPU ${slowCpu}x, 1.6 Mbit/s, 150 ms)`,
      { cpu: slowCpu, network: slowNetwork },
      false,
    ],
  ];
  const figures = conditions.map(() => ({ game: [], picture: [], key: [], emscripten: [] }));
  for (let load = 0; load < loads; ++load) {
    for (const [at, [, slow, repeat]] of conditions.entries()) {
      const visit = await answeredVisit(gameServer, slow, repeat);
      figures[at].game.push(visit.answered);
      figures[at].key.push(visit.key);
      figures[at].picture.push(visit.picture);
      figures[at].emscripten.push(await emscriptenVisit(emscriptenServer, slow, repeat));
    }
  }
  console.log(
    "  answered: a key at the start picture to the name screen, against the minimal emscripten program's first picture (median (fastest-slowest)):",
  );
  const spread = (values) =>
    `${ms(median(values))} (${ms(Math.min(...values))}-${ms(Math.max(...values))})`;
  for (const [at, [what]] of conditions.entries()) {
    const { game, picture, key, emscripten } = figures[at];
    const school = what.startsWith('school');
    console.log(
      `    ${what.padEnd(40)} game ${spread(game)} (picture at ${ms(median(picture))}, key at ${ms(median(key))}), minimal emscripten ${spread(emscripten)}; game ${times(median(game), median(emscripten))} (target 1.3x${school ? ' and 1000 ms' : ''})`,
    );
  }
}

async function idle() {
  const menu = [];
  const blank = [];
  for (let run = 0; run < idleRuns; ++run) {
    blank.push(await idleCpu('about:blank', async () => {}));
    menu.push(await idleCpu(gameServer.url, atMenu));
  }
  console.log(
    `  CPU waiting, % of a core:  game at the menu ${median(menu).toFixed(3)}, blank page ${median(blank).toFixed(3)} (medians of ${idleRuns} runs of ${idleSeconds} s; target game within 0.1 of blank)`,
  );
}

async function keysAndSound() {
  const clock = await speakerClock(gameServer.url);
  console.log(
    `  speaker's clock:           blocks of ${clock.block.toFixed(1)} ms; wall time less samples played spreads ${clock.spread.toFixed(1)} ms at most (${clock.runs} runs of the device, ${clock.blocks} blocks)`,
  );
  const gameKeys = await keyToCanvas(gameServer.url, atNamePrompt);
  const minimalKeys = await keyToCanvas(minimalServer.url + 'minimal.html', async () => {});
  const gameTaps = await tapToCanvas(gameServer.url, atNamePrompt);
  const minimalTaps = await tapToCanvas(minimalServer.url + 'minimal.html', async () => {});
  const spread = (times) => `${median(times).toFixed(1)}/${percentile(times, 0.9).toFixed(1)} ms`;
  console.log(
    `  key to canvas, median/p90: game ${spread(gameKeys.event)}, minimal ${spread(minimalKeys.event)} (target minimal + 2 ms)`,
  );
  console.log(
    `  tap to canvas, median/p90: game ${spread(gameTaps.event)}, minimal ${spread(minimalTaps.event)} (a phone's on-screen keys, from the touch's pointerdown)`,
  );
  console.log(
    `    from the page's first listener: key ${spread(gameKeys.heard)}, tap ${spread(gameTaps.heard)}; minimal key ${spread(minimalKeys.heard)}, tap ${spread(minimalTaps.heard)} (target tap within 1 ms of key)`,
  );
  const gameWork = await keyJavaScript(gameServer.url, atNamePrompt);
  const minimalWork = await keyJavaScript(minimalServer.url + 'minimal.html', async () => {});
  const us = (values) => `${median(values).toFixed(0)}/${percentile(values, 0.9).toFixed(0)} us`;
  console.log(
    `  per-key JavaScript, median/p90 of ${profiledKeys} keys profiled: game ${us(gameWork.all)} (the screen reader's text ${us(gameWork.text)}), minimal ${us(minimalWork.all)} (target game 100 us)`,
  );
}

async function firefoxKeys() {
  const figures = await firefoxKeyToCanvas(gameServer.url, minimalServer.url + 'minimal.html');
  if (figures.skipped) {
    console.log(`  Firefox key to canvas: skipped, ${figures.skipped}`);
    return;
  }
  const spread = (times) => `${median(times).toFixed(2)}/${percentile(times, 0.9).toFixed(2)} ms`;
  console.log(
    `  Firefox key to canvas, median/p90: game ${spread(figures.game)}, minimal ${spread(figures.minimal)}; game ${(median(figures.game) - median(figures.minimal)).toFixed(2)} ms slower (target 0.2 ms; ${figures.version})`,
  );
}
