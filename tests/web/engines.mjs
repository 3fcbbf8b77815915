// The page in each engine that players hold, behind one small set of operations that the
// engine tests need: Debian's Chromium and Firefox ESR through puppeteer-core (Chromium over
// its DevTools protocol, Firefox over WebDriver BiDi), and WebKitGTK's MiniBrowser through
// WebKitWebDriver (W3C WebDriver), in an X server of its own. HANGMAN_ENGINE names the
// engine of a run; each engine's test run of a file is a test of CTest of its own.

import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import {
  browserFlags,
  canvasFrame,
  differences,
  serve,
  site,
  temporaryDirectory,
} from './harness.mjs';

export const engine = process.env.HANGMAN_ENGINE || 'chromium';

const desktop = { width: 1000, height: 800 };

function onPath(program) {
  return execFileSync('sh', ['-c', `command -v ${program}`], { encoding: 'utf8' }).trim();
}

const pause = (ms) => new Promise((done) => setTimeout(done, ms));

// What the tests ask of a page, in every engine. Subclasses give run (a function's source
// and one argument, its promise awaited), keys, click, tap, upload, resize, screenshot,
// goto and close.
class Page {
  async evaluate(fn, arg = null) {
    return this.run(`(${fn})`, arg);
  }

  // Until fn(arg) in the page is true; fails after `seconds`, naming `what`.
  async waitFor(fn, arg = null, what = String(fn), seconds = 30) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      if (await this.evaluate(fn, arg)) return;
      if (Date.now() > end) throw new Error(`waited ${seconds} s in vain for ${what}`);
      await pause(50);
    }
  }

  // Clicks the element once it has stood still for a frame and its centre is its own, as
  // a person would.
  async click(selector) {
    await this.waitFor(
      (wanted) =>
        new Promise((answer) => {
          const element = document.querySelector(wanted);
          if (!element) return answer(false);
          element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
          const before = JSON.stringify(element.getBoundingClientRect());
          requestAnimationFrame(() =>
            requestAnimationFrame(() => {
              const box = element.getBoundingClientRect();
              const hit = document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2);
              answer(
                element.isConnected &&
                  JSON.stringify(box) === before &&
                  box.width > 0 &&
                  !!hit &&
                  (hit === element || element.contains(hit)),
              );
            }),
          );
        }),
      selector,
      `${selector} to stand still, uncovered`,
    );
    await this.clickNow(selector);
  }

  waitForSelector(selector, seconds = 30) {
    return this.waitFor(
      (wanted) => !!document.querySelector(wanted),
      selector,
      `the page to hold ${selector}`,
      seconds,
    );
  }

  // Each byte one key as the headless script takes it: "\r" is Enter, "\b" Backspace.
  async typeKeys(keys) {
    for (const key of keys) {
      await this.press(
        key === '\r' ? 'Enter' : key === '\b' ? 'Backspace' : key === ' ' ? 'Space' : key,
      );
    }
  }
}

// Chromium and Firefox, through puppeteer-core.
class PuppeteerPage extends Page {
  constructor(browser, page, closing) {
    super();
    this.browser = browser;
    this.page = page;
    this.closing = closing;
  }

  async run(source, arg) {
    return this.page.evaluate(`Promise.resolve(${source}(${JSON.stringify(arg)}))`);
  }

  async goto(url) {
    await this.page.goto(url);
  }

  async reload() {
    await this.page.reload();
  }

  // A key or a chord ("Control+u"): its parts pressed in order and let go in reverse.
  async press(chord) {
    const parts = chord.length === 1 ? [chord] : chord.split('+');
    for (const part of parts.slice(0, -1)) await this.page.keyboard.down(part);
    const last = parts[parts.length - 1];
    await this.page.keyboard.press(last === 'Space' ? ' ' : last);
    for (const part of parts.slice(0, -1).reverse()) await this.page.keyboard.up(part);
  }

  async clickNow(selector) {
    await this.page.click(selector);
  }

  async tap(selector) {
    await this.page.tap(selector);
  }

  async upload(selector, file) {
    const input = await this.page.$(selector);
    await input.uploadFile(file);
  }

  async resize({ width, height, deviceScaleFactor = 1, touch = false }) {
    await this.page.setViewport({
      width,
      height,
      deviceScaleFactor,
      hasTouch: touch,
      isMobile: touch,
    });
  }

  async screenshot(file) {
    await this.page.screenshot({ path: file });
  }

  async close() {
    await this.browser.close();
    await this.closing?.();
  }
}

// The engines' own ways to reach the sound device, by the environment: PulseAudio's server.
function soundEnvironment(sound) {
  const env = { ...process.env };
  delete env.PULSE_SERVER;
  env.PULSE_SERVER = sound ? sound.server : 'unix:/nonexistent/hangman-no-sound';
  return env;
}

async function launchPuppeteer(which, { profile, sound, viewport }) {
  const env = soundEnvironment(sound);
  const options =
    which === 'firefox'
      ? {
          browser: 'firefox',
          executablePath: process.env.HANGMAN_FIREFOX || onPath('firefox-esr'),
          extraPrefsFirefox: {
            // Firefox's own audio backend only (no ALSA fallback, which this machine lacks anyway).
            'media.autoplay.default': 1,
            'media.autoplay.blocking_policy': 0,
          },
        }
      : {
          browser: 'chrome',
          executablePath: process.env.HANGMAN_CHROMIUM || onPath('chromium'),
          // Chromium's sandbox refuses root (CI runs as root).
          args: [
            ...browserFlags,
            '--autoplay-policy=user-gesture-required',
            ...(process.getuid() === 0 ? ['--no-sandbox'] : []),
          ],
          // The sound goes to the device, where the sound tests hear it.
          ignoreDefaultArgs: ['--mute-audio'],
        };
  const browser = await puppeteer.launch({
    ...options,
    headless: true,
    userDataDir: profile,
    env,
    defaultViewport: null,
  });
  const [page] = await browser.pages();
  const shown = new PuppeteerPage(browser, page || (await browser.newPage()));
  await shown.resize(viewport);
  return shown;
}

// WebDriver's codes of the keys the tests press.
const webDriverKeys = {
  Enter: '\uE007',
  Backspace: '\uE003',
  Escape: '\uE00C',
  Tab: '\uE004',
  Space: ' ',
  Shift: '\uE008',
  Control: '\uE009',
  Alt: '\uE00A',
  ArrowLeft: '\uE012',
  ArrowUp: '\uE013',
  ArrowRight: '\uE014',
  ArrowDown: '\uE015',
  Home: '\uE011',
  End: '\uE010',
  Delete: '\uE017',
  ...Object.fromEntries(
    Array.from({ length: 12 }, (_, at) => [`F${at + 1}`, String.fromCharCode(0xe031 + at)]),
  ),
};

function freePort() {
  return new Promise((found) => {
    const server = net.createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => found(port));
    });
  });
}

// An X server of its own on the first free display; resolves with its name and a stop.
function xServer() {
  return new Promise((started, failed) => {
    const x = spawn(
      'Xvfb',
      ['-displayfd', '3', '-screen', '0', '1920x1600x24', '-nolisten', 'tcp'],
      { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] },
    );
    let said = '';
    x.on('error', failed);
    x.stdio[3].on('data', (data) => {
      said += data;
      if (said.includes('\n')) {
        started({ display: `:${said.trim()}`, stop: () => stopped(x) });
      }
    });
  });
}

function stopped(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((ended) => {
    child.on('exit', () => ended());
    child.kill();
  });
}

// WebKitGTK's MiniBrowser through WebKitWebDriver's W3C WebDriver.
class WebDriverPage extends Page {
  constructor(base, session, closing) {
    super();
    this.base = base;
    this.session = session;
    this.closing = closing;
  }

  async command(method, where, body) {
    const response = await fetch(`${this.base}/session/${this.session}${where}`, {
      method,
      headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const { value } = await response.json();
    if (value && value.error)
      throw new Error(`WebDriver ${where}: ${value.error}: ${value.message}`);
    return value;
  }

  async run(source, arg) {
    const answer = await this.command('POST', '/execute/async', {
      script: `const done = arguments[1];
        Promise.resolve().then(() => ${source}(arguments[0])).then(
          (value) => done({ value: value === undefined ? null : value }),
          (error) => done({ error: String(error && error.stack || error) }));`,
      args: [arg],
    });
    if (answer.error) throw new Error(answer.error);
    return answer.value;
  }

  async goto(url) {
    await this.command('POST', '/url', { url });
  }

  async reload() {
    await this.command('POST', '/refresh', {});
  }

  async press(chord) {
    const parts = chord.length === 1 ? [chord] : chord.split('+');
    const value = (part) => webDriverKeys[part] ?? part;
    const actions = [
      ...parts.map((part) => ({ type: 'keyDown', value: value(part) })),
      ...parts.reverse().map((part) => ({ type: 'keyUp', value: value(part) })),
    ];
    await this.command('POST', '/actions', { actions: [{ type: 'key', id: 'keys', actions }] });
    await this.command('DELETE', '/actions');
  }

  async element(selector) {
    const found = await this.command('POST', '/element', {
      using: 'css selector',
      value: selector,
    });
    return Object.values(found)[0];
  }

  async clickNow(selector) {
    await this.command('POST', `/element/${await this.element(selector)}/click`, {});
  }

  async tap() {
    throw new Error('WebKitGTK has no touch: its automation gives a tap as a mouse click');
  }

  async upload(selector, file) {
    await this.command('POST', `/element/${await this.element(selector)}/value`, { text: file });
  }

  // The window sized so that its viewport is as asked. MiniBrowser has no other pixel
  // ratio than the screen's.
  async resize({ width, height }) {
    for (let attempt = 0; attempt < 5; ++attempt) {
      const view = await this.evaluate(() => ({ width: innerWidth, height: innerHeight }));
      if (view.width === width && view.height === height) return;
      const window = await this.command('GET', '/window/rect');
      await this.command('POST', '/window/rect', {
        width: window.width + width - view.width,
        height: window.height + height - view.height,
      });
      await pause(100);
    }
    throw new Error(`MiniBrowser's viewport is not ${width} x ${height}`);
  }

  async screenshot(file) {
    fs.writeFileSync(file, Buffer.from(await this.command('GET', '/screenshot'), 'base64'));
  }

  async close() {
    try {
      await this.command('DELETE', '');
    } finally {
      await this.closing();
    }
  }
}

async function launchWebKit({ sound, viewport }) {
  const x = await xServer();
  const port = await freePort();
  const env = { ...soundEnvironment(sound), DISPLAY: x.display };
  const driver = spawn(
    process.env.HANGMAN_WEBKIT_DRIVER || onPath('WebKitWebDriver'),
    [`--port=${port}`],
    { env, stdio: 'ignore' },
  );
  const closing = async () => {
    await stopped(driver);
    await x.stop();
  };
  try {
    const base = `http://127.0.0.1:${port}`;
    let answer;
    for (let attempt = 0; !answer; ++attempt) {
      try {
        answer = await (
          await fetch(`${base}/session`, {
            method: 'POST',
            headers: { 'content-type': 'application/json' },
            body: JSON.stringify({
              capabilities: {
                alwaysMatch: {
                  'webkitgtk:browserOptions': {
                    binary: process.env.HANGMAN_MINIBROWSER || miniBrowser(),
                    args: ['--automation'],
                  },
                },
              },
            }),
          })
        ).json();
      } catch (error) {
        if (attempt > 100) throw error;
        await pause(50);
      }
    }
    if (!answer.value.sessionId)
      throw new Error(`WebKitWebDriver: ${JSON.stringify(answer.value)}`);
    const page = new WebDriverPage(base, answer.value.sessionId, closing);
    await page.command('POST', '/timeouts', { script: 120000 });
    await page.goto('about:blank');
    await page.resize(viewport);
    return page;
  } catch (error) {
    await closing();
    throw error;
  }
}

function miniBrowser() {
  const found = fs
    .readdirSync('/usr/lib')
    .flatMap((triplet) => {
      const folder = path.join('/usr/lib', triplet);
      try {
        return fs
          .readdirSync(folder)
          .filter((name) => name.startsWith('webkit2gtk-'))
          .map((name) => path.join(folder, name, 'MiniBrowser'));
      } catch {
        return [];
      }
    })
    .filter((file) => fs.existsSync(file));
  if (!found.length)
    throw new Error('no MiniBrowser of WebKitGTK (webkit2gtk-driver) is installed');
  return found[0];
}

// The engine's page: a fresh profile, the desktop's viewport unless given, and the sound
// device `sound` (soundDevice()) or none.
export function launchEngine({
  profile = temporaryDirectory('profile'),
  sound = null,
  viewport = desktop,
} = {}) {
  if (engine === 'webkit') return launchWebKit({ sound, viewport });
  return launchPuppeteer(engine, { profile, sound, viewport });
}

// What an engine's automation cannot give, and why: the reason to skip a test there (false
// where it can).
export const lacks = {
  touch:
    engine === 'webkit'
      ? 'WebKitGTK has no touch: its automation gives a tap as a mouse click'
      : false,
  pixelRatio: engine === 'webkit' ? "MiniBrowser has no pixel ratio but the X screen's" : false,
  focusVisible:
    engine === 'firefox' ? 'headless Firefox under automation matches no :focus-visible' : false,
  phoneWindow:
    engine === 'webkit'
      ? "MiniBrowser's window is no narrower than its toolbar, wider than a phone"
      : false,
};

// Until the canvas shows `expected` pixel for pixel; fails with where it differs, leaving a
// screenshot.
export async function waitForPicture(page, expected, what, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  let found;
  while (Date.now() < end) {
    found = differences(await canvasFrame(page), expected);
    if (found.count === 0) return;
    await pause(100);
  }
  // Kept beside the test's output, as the Chromium tests' are.
  const shot = path.join(
    os.tmpdir(),
    `hangman-web-failure-${engine}-${what.replace(/\W+/g, '-')}.png`,
  );
  await page.screenshot(shot);
  throw new Error(
    `${engine}, ${what}: ${found.count} pixels differ from the headless console's, ` +
      `the first at x ${found.first % 640}, y ${Math.floor(found.first / 640)} (screenshot ${shot})`,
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
    await pause(100);
  }
  throw new Error(`${engine}, ${what}: none of ${Object.keys(pictures).join(', ')} shows`);
}

export function startPictureShown(page) {
  return page.waitForSelector('#stage[data-state="start"]');
}

// Runs `use({ page, url, server })` in the engine at `url`, or else at the site on a server
// of its own, the page opened at its start picture (open: 'start'), started by a click on it
// ('game', the name screen waited for by the caller's picture) or not opened (null); all
// closed after however `use` ends. `launch`: launchEngine's options.
export async function withEngine(use, { url, open = 'start', launch = {}, serving } = {}) {
  const server = url ? { url, close: () => {} } : await serve(site, serving);
  let page;
  try {
    page = await launchEngine(launch);
    if (open) {
      await page.goto(server.url);
      await startPictureShown(page);
      if (open === 'game') await page.click('#screen');
    }
    return await use({ page, url: server.url, server });
  } finally {
    await page?.close();
    await server.close();
  }
}
