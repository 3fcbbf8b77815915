// The on-screen keys before the program is up (its download held back, as on a slow
// network): they show the game's face from the start, never a blank key, and the first tap
// on one starts the program as a tap on the picture does, the key spent on that.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { holdProgram, nameScreen, waitForPicture, withGame } from './harness.mjs';
import { devices } from './touch.mjs';

// How many keys of #touch-keys show a face with no pixel drawn.
function blankKeys(page) {
  return page.$$eval(
    '#touch-keys canvas',
    (canvases) =>
      canvases.filter((canvas) => {
        const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        return !pixels.some((value, at) => at % 4 === 3 && value > 0);
      }).length,
  );
}

test(
  'before the program is up the keys wear their faces, and a tap on one starts it',
  { timeout: 240000 },
  async () => {
    await withGame(
      async ({ context, url }) => {
        const release = await holdProgram(context);
        const page = context.pages()[0];
        await page.goto(url);
        await page.locator('#touch-keys button[data-key="q"]').waitFor();
        assert.equal(
          await page.evaluate(() => !!(window.Module && Module.hangmanKeys)),
          false,
          'the program is held back',
        );
        assert.equal(await blankKeys(page), 0, 'no key without its face');
        await page.locator('#touch-keys button[data-key="q"]').tap();
        release();
        // The name screen with no name typed: the tap started the program and typed nothing.
        await waitForPicture(page, nameScreen(), 'the name screen after a tap on a key');
        assert.equal(await blankKeys(page), 0, 'no key without its face once the program is up');
      },
      { device: devices['phone portrait'], open: null },
    );
  },
);
