// The page's own part around the program: the start picture, whose gesture lets the sound
// start so that the name screen's tune is heard from its first note; the mute button and
// Ctrl+U, which mutes and is no key of the game; the offer to play again once the program
// has ended; a physical key on a touch screen, which plays and puts the on-screen keys
// away; and the on-screen letters in A to Z order, kept for the next visit.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  canvasFrame,
  headlessFrame,
  nameScreen,
  openGame,
  typeKeys,
  waitForPicture,
  withGame,
} from './harness.mjs';
import { devices } from './touch.mjs';

// The name screen's tune, "MB O3 T255 L4 G2 E F F D2 O2 L8GABO3C": two half notes, three
// quarters and four eighths at 255 quarters a minute, each sounding 7/8 of its length.
const tuneSoundingSamples = 48000 * (7 / 8) * (240 / 255) * (2 / 2 + 3 / 4 + 4 / 8);

// Counts, in the page, the samples the sound device plays and those of them not silent.
function listen() {
  window.heard = { samples: 0, sounding: 0, firstSounding: -1 };
  // The export replaces itself on its first call: the watch goes back each time.
  const render = window._hangman_render_audio;
  const watched = (count) => {
    const at = render(count);
    const samples = HEAPF32.subarray(at >> 2, (at >> 2) + count);
    samples.forEach((sample, index) => {
      if (sample === 0) return;
      if (window.heard.firstSounding < 0) window.heard.firstSounding = window.heard.samples + index;
      ++window.heard.sounding;
    });
    window.heard.samples += count;
    window._hangman_render_audio = watched;
    return at;
  };
  window._hangman_render_audio = watched;
}

// What the device has played once it has played `seconds` (it rests half a second after the
// last sound).
async function heardAfter(page, seconds) {
  await page.waitForFunction((samples) => window.heard.samples >= samples, 48000 * seconds);
  return page.evaluate(() => window.heard);
}

test(
  'the start picture holds the program until a gesture, and the tune is heard whole',
  { timeout: 240000 },
  async () => {
    await withGame(
      async ({ page }) => {
        await page.evaluate(listen);
        // However long the picture waits, the program does not start without the player.
        await page.waitForTimeout(1500);
        const start = await canvasFrame(page);
        assert.ok(
          start.some((index) => index !== 0),
          'the start picture shows',
        );
        assert.ok(!start.equals(nameScreen()), 'the name screen waits');
        await page.keyboard.press('Space');
        await waitForPicture(page, nameScreen(), 'the name screen after the key');
        const heard = await heardAfter(page, 2.2);
        assert.ok(
          heard.firstSounding >= 0 && heard.firstSounding < 1024,
          `the tune from the device's first block: ${JSON.stringify(heard)}`,
        );
        assert.ok(
          heard.sounding >= 0.97 * tuneSoundingSamples,
          `the whole tune: ${heard.sounding} samples of ${tuneSoundingSamples} sounding`,
        );
      },
      { open: 'start' },
    );
  },
);

test(
  'the mute button and Ctrl+U mute the sound, and Ctrl+U is no key of the game',
  { timeout: 240000 },
  async () => {
    await withGame(
      async ({ page }) => {
        await page.locator('#mute').click();
        assert.equal(await page.locator('#mute').getAttribute('aria-pressed'), 'true');
        await page.evaluate(listen);
        await page.locator('#screen').click();
        await waitForPicture(page, nameScreen(), 'the name screen');
        assert.equal((await heardAfter(page, 2.2)).sounding, 0, 'muted, the tune is silent');
        await typeKeys(page, 'Ann');
        await page.keyboard.press('Control+KeyU');
        assert.equal(
          await page.locator('#mute').getAttribute('aria-pressed'),
          'false',
          'Ctrl+U turns it on',
        );
        await page.keyboard.press('Control+KeyU');
        assert.equal(await page.locator('#mute').getAttribute('aria-pressed'), 'true', 'and off');
        await typeKeys(page, '\r');
        await waitForPicture(page, headlessFrame('Ann\r'), 'the name without Ctrl+U in it');
      },
      { open: 'start' },
    );
  },
);

test(
  'once the program has ended the page says so and plays again',
  { timeout: 240000 },
  async () => {
    await withGame(async ({ page }) => {
      const keys = 'Ann\rxyq';
      await typeKeys(page, keys);
      await waitForPicture(page, headlessFrame(keys), 'the exit screen');
      assert.equal(await page.locator('#ended').isVisible(), false, 'not ended before its key');
      await page.keyboard.press('Space');
      await page.locator('#stage[data-state="ended"] #ended').waitFor();
      assert.match(await page.locator('#help').textContent(), /^The game has ended\./);
      await page.locator('#play-again').click();
      await waitForPicture(page, nameScreen(), 'the name screen again');
      assert.equal(await page.locator('#ended').isVisible(), false);
      assert.equal(await page.locator('#fullscreen').count(), 1, 'the help line back');
      await typeKeys(page, keys.slice(0, -1));
      await waitForPicture(page, headlessFrame(keys.slice(0, -1)), 'the menu in the second run');
    });
  },
);

test(
  'a physical key on a touch screen plays and puts the on-screen keys away',
  { timeout: 240000 },
  async () => {
    await withGame(
      async ({ page }) => {
        assert.equal(
          await page.locator('#touch-keys').isVisible(),
          true,
          'shown where the pointer is coarse',
        );
        await typeKeys(page, 'Ann');
        assert.equal(
          await page.locator('#touch-keys').isHidden(),
          true,
          'put away at the first key',
        );
        await waitForPicture(page, headlessFrame('Ann'), 'the keys typed');
        await page.locator('#screen').tap();
        assert.equal(
          await page.locator('#touch-keys').isVisible(),
          true,
          'back after a tap on the picture',
        );
      },
      { device: devices['tablet portrait'] },
    );
  },
);

test('the letters in A to Z order, a choice the page keeps', { timeout: 240000 }, async () => {
  const firstRow = (page) =>
    page.$$eval('#touch-keys .row:first-child button', (buttons) =>
      buttons.map((button) => button.dataset.key).join(''),
    );
  await withGame(
    async ({ page, context, url }) => {
      assert.equal(await firstRow(page), 'qwertyuiop');
      // QWERTY, AZERTY, QWERTZ, then A-Z.
      for (let times = 0; times < 3; ++times) {
        await page.locator('#touch-keys [data-action="layout"]').tap();
      }
      assert.equal(await firstRow(page), 'abcdefg');
      await openGame(context, url, { tap: true });
      assert.equal(await firstRow(page), 'abcdefg', 'after the page is loaded again');
    },
    { device: devices['phone portrait'] },
  );
});
