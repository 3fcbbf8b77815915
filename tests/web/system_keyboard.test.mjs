// The device's own keyboard, as Android's types: #system-keyboard focuses #type-here, and
// each key comes as a keydown with key "Unidentified" (keyCode 229) followed by the input's
// events: insertText for a character (a composed one once, at its end; one that code page
// 437 lacks dropped), deleteContentBackward for Backspace. The name so typed is the one the
// headless console shows for the same keys.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { headlessFrame, waitForPicture, withGame } from './harness.mjs';
import { devices } from './touch.mjs';

test('a name typed and erased on the system keyboard', { timeout: 240000 }, async () => {
  await withGame(
    async ({ page, context }) => {
      await page.locator('#system-keyboard').tap();
      assert.equal(await page.evaluate(() => document.activeElement.id), 'type-here');
      assert.equal(
        await page.locator('#touch-keys').isHidden(),
        true,
        'the on-screen keys make way',
      );
      const cdp = await context.newCDPSession(page);
      const unidentified = (extra = {}) =>
        cdp.send('Input.dispatchKeyEvent', {
          type: 'rawKeyDown',
          key: 'Unidentified',
          windowsVirtualKeyCode: 229,
          ...extra,
        });
      for (const character of ['J', 'ü', 'ж', 'r', 'g', 'e', 'n']) {
        await unidentified();
        await cdp.send('Input.insertText', { text: character });
      }
      // A dead key: the diaeresis composed, then the letter it makes.
      await unidentified();
      await cdp.send('Input.imeSetComposition', { text: '¨', selectionStart: 1, selectionEnd: 1 });
      await unidentified();
      await cdp.send('Input.insertText', { text: 'ë' });
      // U+0080 to U+00FF stand for the code-page-437 bytes: ü is 129, ë 137.
      await waitForPicture(page, headlessFrame('J\x81rgen\x89'), 'the name typed');
      for (let erased = 0; erased < 4; ++erased) {
        await unidentified({ commands: ['deleteBackward'] });
      }
      await waitForPicture(
        page,
        headlessFrame('J\x81rgen\x89\b\b\b\b'),
        'the name erased to its third letter',
      );
      await page.keyboard.press('Enter');
      await waitForPicture(page, headlessFrame('J\x81r\r'), 'Enter from the system keyboard');
    },
    { device: devices['phone portrait'] },
  );
});
