// The page's layout at the sizes of phones, tablets and small windows: the picture and the
// on-screen keyboard lie inside the viewport, nothing scrolls or overlaps, the QWERTY letters
// stand in whole rows of 10, 9 and 7, a letter key at least 28 CSS pixels wide and 44 tall
// with 4 between keys (up to a tablet's 78 x 64), every other key at least 36 x 44, and the
// picture at the size listed for each screen, on the device's pixels where it is a whole
// number of them a game pixel. A turn of the device lays the page out again.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { withGame, withServer } from './harness.mjs';
import { devices, keyRows } from './touch.mjs';

// What the page shows, measured in it once it has rendered (a resize is handled before the
// next frame).
async function measure() {
  await new Promise((rendered) => requestAnimationFrame(() => requestAnimationFrame(rendered)));
  const box = (element) => element && !element.hidden && element.getBoundingClientRect().toJSON();
  return {
    view: { width: innerWidth, height: innerHeight },
    scrolls:
      document.documentElement.scrollHeight > innerHeight ||
      document.documentElement.scrollWidth > innerWidth ||
      scrollY !== 0,
    density: devicePixelRatio,
    canvas: box(document.getElementById('screen')),
    keys: box(document.getElementById('touch-keys')),
    controls: box(document.getElementById('controls')),
    buttons: Array.from(document.querySelectorAll('#touch-keys button'), (button) => {
      const { left, top, width, height } = button.getBoundingClientRect();
      const what = button.dataset.key ?? button.dataset.action;
      return { what, letter: /^[a-z]$/.test(what), left, top, width, height };
    }),
  };
}

const inside = (inner, outer) =>
  inner.left >= -0.01 &&
  inner.top >= -0.01 &&
  inner.right <= outer.width + 0.01 &&
  inner.bottom <= outer.height + 0.01;
const overlap = (a, b) =>
  a.left < b.right - 0.01 &&
  b.left < a.right - 0.01 &&
  a.top < b.bottom - 0.01 &&
  b.top < a.bottom - 0.01;

// `picture` is the size the picture is expected at, [width, height] in CSS pixels.
function checkLayout(shown, what, keysShown, [width, height]) {
  assert.equal(shown.scrolls, false, `${what}: the page scrolls`);
  assert.ok(
    inside(shown.canvas, shown.view),
    `${what}: the picture ${JSON.stringify(shown.canvas)} leaves the viewport`,
  );
  assert.equal(!!shown.keys, keysShown, `${what}: the keys shown`);
  for (const other of [shown.keys, shown.controls].filter(Boolean)) {
    assert.ok(inside(other, shown.view), `${what}: ${JSON.stringify(other)} leaves the viewport`);
    assert.ok(
      !overlap(shown.canvas, other),
      `${what}: ${JSON.stringify(other)} covers the picture`,
    );
  }
  if (keysShown) checkKeys(shown, what);
  assert.ok(
    Math.abs(shown.canvas.width - width) < 0.05 && Math.abs(shown.canvas.height - height) < 0.05,
    `${what}: the picture is ${shown.canvas.width} x ${shown.canvas.height}, not ${width} x ${height}`,
  );
  const devicePixels = (width / 640) * shown.density;
  if (Math.abs(devicePixels - Math.round(devicePixels)) < 0.01) {
    const onPixels = (at) => Math.abs(at * shown.density - Math.round(at * shown.density)) < 0.05;
    assert.ok(
      onPixels(shown.canvas.left) && onPixels(shown.canvas.top),
      `${what}: the sharp picture off the device's pixels`,
    );
  }
}

// The keys' sizes, and the gaps between each key and the next in its row.
function checkKeys(shown, what) {
  // A tablet held upright has the keys below the picture, as wide as today's.
  const tablet = shown.view.width >= 768 && shown.view.height > shown.view.width;
  for (const button of shown.buttons) {
    const size = `${what}: the key ${button.what} is ${button.width} x ${button.height}`;
    assert.ok(button.width >= (button.letter ? 28 : 36) - 0.01 && button.height >= 44 - 0.01, size);
    if (button.letter) assert.ok(button.width <= 78.01 && button.height <= 64.01, size);
    if (button.letter && tablet) assert.ok(button.width >= 60 && button.height >= 56, size);
  }
  const rows = new Map();
  for (const button of shown.buttons) {
    const top = Math.round(button.top);
    rows.set(top, [...(rows.get(top) || []), button]);
  }
  for (const row of rows.values()) {
    row.sort((a, b) => a.left - b.left);
    for (let at = 1; at < row.length; ++at) {
      const gap = row[at].left - (row[at - 1].left + row[at - 1].width);
      assert.ok(
        gap >= 4 - 0.01,
        `${what}: ${gap} px between ${row[at - 1].what} and ${row[at].what}`,
      );
    }
  }
}

// Each screen, the picture's size on it (the same with the keys hidden, as its width limits
// it), and turned.
const cases = [
  {
    what: 'a phone',
    device: devices['phone portrait'],
    picture: [390, 292.5],
    turned: { device: devices['phone landscape'], picture: [426.67, 320] },
  },
  {
    what: 'a tablet',
    device: devices['tablet portrait'],
    picture: [640, 480],
    turned: { device: devices['tablet landscape'], picture: [860, 645] },
  },
  { what: 'a small phone', device: devices['small phone'], picture: [320, 240] },
  { what: 'a middle phone', device: devices['middle phone'], picture: [320, 240] },
  {
    what: 'a small window',
    device: { viewport: { width: 700, height: 520 } },
    picture: [640, 480],
  },
];

test('the picture and the keys fit every screen', { timeout: 240000 }, async () => {
  await withServer(async ({ url }) => {
    for (const { what, device, picture, turned } of cases) {
      await withGame(
        async ({ page }) => {
          const touch = !!device.hasTouch;
          const check = async (when, keysShown = touch, size = picture) =>
            checkLayout(await page.evaluate(measure), `${what}${when}`, keysShown, size);
          await check(' at the start');
          if (touch)
            assert.deepEqual(await keyRows(page), ['qwertyuiop', 'asdfghjkl', 'zxcvbnm'], what);
          if (touch) {
            await page.locator('#touch-keys [data-action="hide"]').tap();
            await check(', the keys hidden', false);
            await page.locator('#screen').tap();
            await check(', the keys back after a tap on the picture');
          }
          if (turned) {
            await page.setViewportSize(turned.device.viewport);
            await check(' turned', touch, turned.picture);
          }
        },
        { url, device, open: 'start' },
      );
    }
  });
});
