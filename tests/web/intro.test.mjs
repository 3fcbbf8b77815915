// The intro typed through in the browser: the name screen and then the menu on the canvas,
// pixel for pixel the headless console's pictures of the same moments.

import { test } from 'node:test';
import { headlessFrame, typeKeys, waitForPicture, withGame } from './harness.mjs';

test(
  'the name screen, then the menu after the intro, as the headless console shows them',
  { timeout: 240000 },
  async () => {
    await withGame(async ({ page }) => {
      const keys = 'Ann\rxy';
      await typeKeys(page, keys);
      await waitForPicture(page, headlessFrame(keys), 'the menu after the intro');
    });
  },
);

// Keys that the page hands to the console's translation: a letter with Shift, the line
// editor's cursor keys, Ctrl+H (Backspace, typing no "h"), and the keypad as Chromium gives it
// here: Num Lock off, its cursor keys, with Shift its digits.
test(
  'the keys of the name prompt as the headless console takes them',
  { timeout: 240000 },
  async () => {
    await withGame(async ({ page }) => {
      for (const key of [
        'Shift+KeyB',
        'KeyO',
        'ArrowLeft',
        'KeyX',
        'ArrowRight',
        'Shift+Numpad4',
        'Shift+Numpad2',
        'Control+KeyH',
        'Numpad4',
        'KeyZ',
        'Numpad1',
      ]) {
        await page.keyboard.press(key);
      }
      await waitForPicture(page, headlessFrame('Bxoz4'), 'the name typed with those keys');
    });
  },
);
