// The page around the game in the engine: the focus on the game drawn where a keyboard user
// sees it, the layout at a phone's and a tablet's size, and taps on the on-screen keys where
// the engine's automation has touch.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { headlessFrame, nameScreen, temporaryDirectory } from '../harness.mjs';
import { engine, lacks, waitForPicture, withEngine } from '../engines.mjs';

// The pixels of the focus's colour (#ff5) in the 3 CSS pixels inside the canvas's edge, in
// a screenshot of the page.
async function ringPixels(page) {
  const file = path.join(temporaryDirectory('focus'), 'shot.png');
  await page.screenshot(file);
  const png = fs.readFileSync(file).toString('base64');
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const scale = image.width / innerWidth;
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const box = document.getElementById('screen').getBoundingClientRect();
    const [left, top, right, bottom] = [box.left, box.top, box.right, box.bottom].map((at) =>
      Math.round(at * scale),
    );
    const ring = Math.round(3 * scale);
    const rgba = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let count = 0;
    let all = 0;
    for (let y = top; y < bottom; ++y) {
      for (let x = left; x < right; ++x) {
        if (x >= left + ring && x < right - ring && y >= top + ring && y < bottom - ring) continue;
        ++all;
        const at = (y * canvas.width + x) * 4;
        if (rgba[at] > 240 && rgba[at + 1] > 240 && rgba[at + 2] > 60 && rgba[at + 2] < 110)
          ++count;
      }
    }
    return { count, all };
  }, png);
}

test(
  `the game's focus drawn around the picture, in ${engine}`,
  { timeout: 200000, skip: lacks.focusVisible },
  async () => {
    await withEngine(async ({ page }) => {
      await page.click('#screen');
      await waitForPicture(page, nameScreen(), 'the name screen');
      // Focus by the keyboard: Ctrl+. moves between the game and the page's controls.
      await page.evaluate(() => document.activeElement.blur());
      const without = await ringPixels(page);
      const focused = () =>
        document.activeElement === document.getElementById('screen') &&
        document.getElementById('screen').matches(':focus-visible');
      for (let press = 0; press < 3 && !(await page.evaluate(focused)); ++press)
        await page.press('Control+.');
      await page.waitFor(focused, null, 'the game to hold the focus');
      // The screenshot may come from a frame before the focus was drawn: a few frames later.
      let shown = await ringPixels(page);
      for (let look = 0; look < 10 && shown.count - without.count < 0.9 * shown.all; ++look) {
        await page.evaluate(() => new Promise((drawn) => setTimeout(drawn, 200)));
        shown = await ringPixels(page);
      }
      assert.ok(
        shown.count - without.count >= 0.9 * shown.all,
        `${shown.count} of the ${shown.all} pixels inside the picture's edge in the focus's colour (${without.count} without the focus)`,
      );
    });
  },
);

// Where the picture lies at a size: inside the viewport, nothing scrolling, and clear of the
// page's controls and keys.
function placed() {
  const box = (id) => {
    const element = document.getElementById(id);
    return element && !element.hidden ? element.getBoundingClientRect().toJSON() : null;
  };
  return {
    view: { width: innerWidth, height: innerHeight },
    scrolls:
      document.documentElement.scrollHeight > innerHeight ||
      document.documentElement.scrollWidth > innerWidth,
    canvas: box('screen'),
    keys: box('touch-keys'),
    controls: box('controls'),
  };
}

const overlap = (a, b) =>
  a.left < b.right - 0.01 &&
  b.left < a.right - 0.01 &&
  a.top < b.bottom - 0.01 &&
  b.top < a.bottom - 0.01;

for (const [what, size, skip] of [
  ['a phone', { width: 390, height: 844 }, lacks.phoneWindow],
  ['a tablet', { width: 820, height: 1180 }, false],
]) {
  test(`the layout at ${what}'s size, in ${engine}`, { timeout: 200000, skip }, async () => {
    await withEngine(
      async ({ page }) => {
        await page.resize(size);
        await page.click('#screen');
        await waitForPicture(page, nameScreen(), 'the name screen');
        await page.evaluate(
          () => new Promise((shown) => requestAnimationFrame(() => requestAnimationFrame(shown))),
        );
        const shown = await page.evaluate(placed);
        assert.deepEqual(shown.view, size);
        assert.equal(shown.scrolls, false, 'the page scrolls');
        const { canvas } = shown;
        assert.ok(
          canvas.left >= -0.01 &&
            canvas.top >= -0.01 &&
            canvas.right <= size.width + 0.01 &&
            canvas.bottom <= size.height + 0.01,
          `the picture ${JSON.stringify(canvas)} leaves the viewport`,
        );
        for (const other of [shown.keys, shown.controls].filter(Boolean)) {
          assert.ok(!overlap(canvas, other), `${JSON.stringify(other)} covers the picture`);
        }
      },
      { open: 'start' },
    );
  });
}

test(
  `taps on the on-screen keys type the name, in ${engine}`,
  { timeout: 200000, skip: lacks.touch },
  async () => {
    await withEngine(
      async ({ page }) => {
        await page.resize({ width: 390, height: 844, deviceScaleFactor: 3, touch: true });
        await page.tap('#screen');
        await waitForPicture(page, nameScreen(), 'the name screen');
        await page.waitFor(
          () => !document.getElementById('touch-keys').hidden,
          null,
          'the on-screen keys',
        );
        for (const key of ['a', 'n', 'n']) await page.tap(`#touch-keys button[data-key="${key}"]`);
        await waitForPicture(page, headlessFrame('ann'), 'the name tapped');
      },
      { open: 'start' },
    );
  },
);
