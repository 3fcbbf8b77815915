// What the touch tests share: the phones and tablets of Chromium's touch emulation, typing
// by taps on the page's own keys (#touch-keys), and games played so, step by step against
// the headless console's pictures.

import fs from 'node:fs';
import path from 'node:path';
import { headlessFrame, record, temporaryDirectory, waitForPicture } from './harness.mjs';

const phone = { width: 390, height: 844, deviceScaleFactor: 3 };
const tablet = { width: 820, height: 1180, deviceScaleFactor: 2 };

// A device held upright or turned: the options of a browser context.
export function device(kind, turned) {
  const { width, height, deviceScaleFactor } = kind === 'phone' ? phone : tablet;
  return {
    viewport: turned ? { width: height, height: width } : { width, height },
    deviceScaleFactor,
    hasTouch: true,
    isMobile: true,
  };
}

export const devices = {
  'phone portrait': device('phone', false),
  'phone landscape': device('phone', true),
  'tablet portrait': device('tablet', false),
  'tablet landscape': device('tablet', true),
  'small phone': {
    viewport: { width: 320, height: 568 },
    deviceScaleFactor: 2,
    hasTouch: true,
    isMobile: true,
  },
  'middle phone': {
    viewport: { width: 375, height: 667 },
    deviceScaleFactor: 2,
    hasTouch: true,
    isMobile: true,
  },
};

// The rows of the on-screen keys as they stand, top to bottom, by the keys' places: each
// the characters of its character keys, left to right (Space, Enter and Backspace left out).
export function keyRows(page) {
  return page.$$eval('#touch-keys button[data-key]', (buttons) => {
    const rows = new Map();
    for (const button of buttons) {
      if (Array.from(button.dataset.key).length !== 1 || button.dataset.key === ' ') continue;
      const { top, left } = button.getBoundingClientRect();
      const row = Math.round(top);
      if (!rows.has(row)) rows.set(row, []);
      rows.get(row).push({ left, key: button.dataset.key });
    }
    return [...rows.keys()]
      .sort((a, b) => a - b)
      .map((row) =>
        rows
          .get(row)
          .sort((a, b) => a.left - b.left)
          .map(({ key }) => key)
          .join(''),
      );
  });
}

// Taps one key of the on-screen keyboard, by what it types; Shift first for a capital, and
// the other layer of keys where the key is there.
async function tapKey(page, key) {
  const keys = page.locator('#touch-keys');
  const wanted = keys.locator(`button[data-key="${key === '"' ? '\\"' : key}"]`);
  if (/^[A-Z]$/.test(key)) {
    await keys.locator('[data-action="shift"]').tap();
  } else if ((await wanted.count()) === 0) {
    await keys.locator('[data-action="signs"], [data-action="letters"]').tap();
  }
  await wanted.first().tap();
}

// The letters of code page 437 that the tests' words hold, by their codes.
const cp437Letters = { '\x81': 'ü', '\x82': 'é', '\x8a': 'è', '\xa4': 'ñ' };

// Taps the keys, each byte one key as the headless script takes it: "\r" is Enter, and a
// character of U+0080 to U+00FF a code-page-437 byte (as frame_dump takes it), the key of
// its letter.
export async function tapKeys(page, keys) {
  for (const key of keys) {
    await tapKey(
      page,
      key === '\r' ? 'Enter' : key === '\b' ? 'Backspace' : (cp437Letters[key] ?? key),
    );
  }
}

// A folder for the headless game holding these word files.
export function folderWith(files) {
  const folder = temporaryDirectory('desktop');
  for (const [name, words] of Object.entries(files)) {
    fs.writeFileSync(path.join(folder, name), Buffer.concat(words.map(record)));
  }
  return folder;
}

// Taps each step's keys and waits for the headless console's picture after all keys so far
// (after `before`, typed already: a string for the first group, or one for each group).
// Each group of steps after the first answers a question that throws away keys typed
// before it, so the headless game has them later.
export async function play(page, groups, folder, what, before = '') {
  const typed = groups.map((group, at) => [before].flat()[at] ?? '');
  for (const [group, steps] of groups.entries()) {
    for (const step of steps) {
      await tapKeys(page, step);
      typed[group] += step;
      await waitForPicture(
        page,
        headlessFrame(typed[0], folder(), typed.slice(1, group + 1)),
        `${what}: after ${JSON.stringify(typed.slice(0, group + 1))}`,
      );
    }
  }
}
