// The browser benchmark: the game's page against a minimal page (a 640 x 480 canvas that
// fills a rectangle per key) in the same run, in Debian's Chromium headless. A report, not a
// test: it prints the figures whatever they are.
//
//   node bench/web/bench.mjs SITE     (bench/web/run.sh builds the page and runs this)

import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { launch, serve, temporaryDirectory } from '../../tests/web/harness.mjs';

const site = path.resolve(process.argv[2]);
const here = path.dirname(new URL(import.meta.url).pathname);
const loads = Number(process.env.BENCH_LOADS || 10);
const idleSeconds = Number(process.env.BENCH_IDLE_SECONDS || 10);
const keys = Number(process.env.BENCH_KEYS || 60);

// Notes, in the page, when the canvas is first drawn on and when it is drawn on after each
// key (performance.now(), from the start of the navigation).
function watchCanvas() {
  window.benchKeys = [];
  window.benchDraws = [];
  let pendingKey = null;
  document.addEventListener('keydown', (event) => { pendingKey = event.timeStamp; }, true);
  for (const name of ['putImageData', 'fillRect']) {
    const draw = CanvasRenderingContext2D.prototype[name];
    CanvasRenderingContext2D.prototype[name] = function (...args) {
      const now = performance.now();
      if (window.benchFirstPicture === undefined) window.benchFirstPicture = now;
      if (pendingKey !== null) {
        window.benchKeys.push(now - pendingKey);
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

// CPU seconds (user and system) of every process below this one: the browser's.
function browserCpuSeconds() {
  const parents = new Map();
  const cpu = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(entry), Number(fields[1]));
      cpu.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / 100);
    } catch {
      // The process ended meanwhile.
    }
  }
  let total = 0;
  for (const [pid, seconds] of cpu) {
    for (let up = pid; up > 1; up = parents.get(up)) {
      if (up === process.pid) {
        total += pid === process.pid ? 0 : seconds;
        break;
      }
    }
  }
  return total;
}

async function withPage(use) {
  const context = await launch(temporaryDirectory('bench'));
  try {
    await context.addInitScript(watchCanvas);
    return await use(context.pages()[0] || await context.newPage());
  } finally {
    await context.close();
  }
}

// Milliseconds from the start of the navigation to the first picture, each load a first
// visit (a new profile, nothing cached).
async function firstPicture(url) {
  const times = [];
  for (let load = 0; load < loads; ++load) {
    times.push(await withPage(async (page) => {
      await page.goto(url);
      await page.waitForFunction(() => window.benchFirstPicture !== undefined);
      return page.evaluate(() => window.benchFirstPicture);
    }));
  }
  return times;
}

// Percent of one core the browser uses over idleSeconds, the page settled as `ready` leaves it.
async function idleCpu(url, ready) {
  return withPage(async (page) => {
    await page.goto(url);
    await ready(page);
    await page.waitForTimeout(2000);
    const before = browserCpuSeconds();
    await page.waitForTimeout(idleSeconds * 1000);
    return (browserCpuSeconds() - before) / idleSeconds * 100;
  });
}

// Milliseconds from each key's event to the canvas drawn on after it: a letter and a
// Backspace by turns (the name prompt echoes and rubs out one character).
async function keyToCanvas(url, ready) {
  return withPage(async (page) => {
    await page.goto(url);
    await ready(page);
    for (let key = 0; key < keys; ++key) {
      await page.keyboard.press(key % 2 ? 'Backspace' : 'a');
      await page.waitForTimeout(50);
    }
    const all = await page.evaluate(() => window.benchKeys);
    // The first keys also start the sound.
    return all.slice(4);
  });
}

// The speaker's clock against the page's while the intro's tunes play: the sound device asks
// for a block of samples at a time, and the queue advances by each. Returns the spread of
// (wall time - samples played) within each run of the device, and the block's length.
async function speakerClock(url) {
  return withPage(async (page) => {
    await page.goto(url);
    await page.waitForFunction(() => window.benchFirstPicture !== undefined);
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
    for (const key of ['A', 'n', 'n', 'Enter', 'x', 'y']) await page.keyboard.press(key);
    await page.waitForTimeout(4000);
    return page.evaluate(() => {
      // Each run of the device, from its start to its stop: the spread of (wall time -
      // samples played) within it.
      const runs = [];
      let run = null;
      let last = -Infinity;
      for (const [at, count] of window.benchBlocks) {
        if (at - last > 100) runs.push(run = { start: at, samples: 0, offsets: [] });
        run.offsets.push(at - run.start - run.samples / 48);
        run.samples += count;
        last = at;
      }
      const long = runs.filter((each) => each.offsets.length >= 10);
      return {
        runs: long.length,
        blocks: long.reduce((sum, each) => sum + each.offsets.length, 0),
        spread: Math.max(...long.map((each) => Math.max(...each.offsets) - Math.min(...each.offsets))),
        block: window.benchBlocks.length ? window.benchBlocks[0][1] / 48 : 0,
      };
    });
  });
}

function bytes(folder, files) {
  let raw = 0;
  let gzipped = 0;
  for (const file of files) {
    const data = fs.readFileSync(path.join(folder, file));
    raw += data.length;
    gzipped += zlib.gzipSync(data, { level: 9 }).length;
  }
  return { raw, gzipped };
}

const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
const ms = (n) => `${n.toFixed(1)} ms`;

const gameServer = await serve(site);
const minimalServer = await serve(here);
const game = gameServer.url;
const minimal = `${minimalServer.url}minimal.html`;
const atMenu = async (page) => {
  await page.waitForFunction(() => window.benchFirstPicture !== undefined);
  for (const key of ['A', 'n', 'n', 'Enter', 'x', 'y']) {
    await page.keyboard.press(key);
    await page.waitForTimeout(200);
  }
  await page.waitForTimeout(3000);
};
const atNamePrompt = (page) => page.waitForFunction(() => window.benchFirstPicture !== undefined);
try {
  // hangman.js carries the wasm (base64) and the supplied word files.
  const program = bytes(site, ['hangman.js']);
  const wordFiles = bytes(path.join(here, '../../data'), ['Word.dat', 'ADVWORD.DAT']);
  const page = bytes(site, ['hangman.js', 'index.html', 'page.js', 'style.css']);
  const bare = bytes(here, ['minimal.html']);
  console.log('Browser benchmark (Chromium headless, page served from 127.0.0.1)');
  console.log(`  bytes, wasm + js:          ${kb(program.raw)} raw, ${kb(program.gzipped)} gzipped, the word files in it (${kb(wordFiles.raw)} raw, ${kb(wordFiles.gzipped)} gzipped alone) included (target under 400 KB gzipped)`);
  console.log(`  bytes, whole page:         ${kb(page.raw)} raw, ${kb(page.gzipped)} gzipped (minimal page ${kb(bare.raw)}, ${kb(bare.gzipped)})`);
  const gameLoads = await firstPicture(game);
  const minimalLoads = await firstPicture(minimal);
  console.log(`  first picture, median:     game ${ms(median(gameLoads))} (slowest ${ms(Math.max(...gameLoads))}), minimal ${ms(median(minimalLoads))} (target within 300 ms)`);
  const menuCpu = await idleCpu(game, atMenu);
  const blankCpu = await idleCpu('about:blank', async () => {});
  const minimalCpu = await idleCpu(minimal, async () => {});
  console.log(`  CPU waiting, % of a core:  game at the menu ${menuCpu.toFixed(2)}, blank page ${blankCpu.toFixed(2)}, minimal page ${minimalCpu.toFixed(2)} (target game within 0.5 of blank)`);
  const clock = await speakerClock(game);
  console.log(`  speaker's clock:           blocks of ${ms(clock.block)}; wall time less samples played spreads ${ms(clock.spread)} at most (${clock.runs} runs of the device, ${clock.blocks} blocks)`);
  const gameKeys = await keyToCanvas(game, atNamePrompt);
  const minimalKeys = await keyToCanvas(minimal, async () => {});
  console.log(`  key to canvas, median/p90: game ${ms(median(gameKeys))}/${ms(percentile(gameKeys, 0.9))}, minimal ${ms(median(minimalKeys))}/${ms(percentile(minimalKeys, 0.9))} (target minimal + 2 ms)`);
} finally {
  await gameServer.close();
  await minimalServer.close();
}
