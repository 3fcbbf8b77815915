// The game's keys stay the game's: after a click on a control of the page that takes no
// text the next key reaches the game, while a control reached from the keyboard and pressed
// with Enter or Space keeps the focus for the next; keys typed as the program starts again
// after Play again are kept; Mute pressed before the program is up holds from its first
// note.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  headlessFrame,
  holdProgram,
  nameScreen,
  typeKeys,
  waitForPicture,
  withGame,
} from './harness.mjs';
import { linkOf } from './links.mjs';
import { devices } from './touch.mjs';

// Until the name prompt shows `name` typed, as the page reads the screen.
async function nameShows(page, name, what) {
  try {
    await page.waitForFunction(
      (typed) =>
        Array.from(document.querySelectorAll('#screen-rows li')).some((row) =>
          row.textContent.endsWith(`<ENTER>: ${typed}`),
        ),
      name,
      { timeout: 5000 },
    );
  } catch {
    const row = await page.$$eval('#screen-rows li', (rows) =>
      rows.map((item) => item.textContent).find((text) => text.includes('<ENTER>')),
    );
    assert.fail(`${what}: the name prompt reads "${row}", not "${name}" at its end`);
  }
}

async function focused(page) {
  return page.evaluate(() => document.activeElement.id || document.activeElement.tagName);
}

test(
  "after a click on a control the next key is the game's; pressed from the keyboard, the control keeps the focus",
  { timeout: 240000 },
  async () => {
    await withGame(async ({ page, server }) => {
      const link = linkOf(server.url, ['kite']);
      // Each control clicked, and the letter typed after it.
      const clicks = [
        ['Mute', async () => page.click('#mute'), 'B'],
        ['Mute again', async () => page.click('#mute'), 'o'],
        ['Full screen', async () => page.click('#fullscreen'), 'b'],
        [
          'Share',
          async () => {
            await page.evaluate(() => document.exitFullscreen());
            await page.click('#share-words');
          },
          'c',
        ],
        ["the share panel's Close", async () => page.click('#share-close'), 'd'],
        [
          'Not now',
          async () => {
            await page.goto(link);
            await page.click('#shared-cancel');
          },
          'e',
        ],
        [
          'Add',
          async () => {
            await page.goto(link);
            await page.click('#shared-add');
            await page.waitForSelector('#shared-words', { state: 'hidden' });
          },
          'f',
        ],
      ];
      let name = '';
      for (const [what, click, letter] of clicks) {
        await click();
        await page.keyboard.type(letter);
        name += letter;
        await nameShows(page, name, `the key after a click on ${what}`);
      }

      // From the keyboard: the control keeps the focus, and its keys are not the game's.
      await page.focus('#mute');
      await page.keyboard.press('Enter');
      assert.equal(await page.getAttribute('#mute', 'aria-pressed'), 'true');
      assert.equal(await focused(page), 'mute', 'Mute pressed with Enter keeps the focus');
      await page.keyboard.press('Space');
      assert.equal(await page.getAttribute('#mute', 'aria-pressed'), 'false');
      assert.equal(await focused(page), 'mute', 'and with Space');
      await page.focus('#share-words');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => document.getElementById('share-said').textContent);
      assert.equal(await focused(page), 'share-words', 'Share pressed with Enter keeps the focus');
      await page.focus('#screen');
      await page.keyboard.type('g');
      await nameShows(page, `${name}g`, "the keys pressed on the controls are not the game's");
    });
  },
);

test(
  "a layer key clicked, the next key of a keyboard is the game's",
  { timeout: 240000 },
  async () => {
    await withGame(
      async ({ page }) => {
        await page.locator('#touch-keys [data-action="signs"]').click();
        await page.keyboard.type('B');
        await nameShows(page, 'B', 'the key after a click on 123');
      },
      { device: devices['tablet portrait'] },
    );
  },
);

test(
  'keys typed as the program starts again after Play again are kept',
  { timeout: 240000 },
  async () => {
    await withGame(async ({ page }) => {
      let name = 'Ann';
      await typeKeys(page, `${name}\r`);
      for (const [how, again] of [
        ['click', 'Bob'],
        ['Enter', 'Cy'],
      ]) {
        const ending = `${name}\rxyq`;
        await typeKeys(page, 'xyq');
        await waitForPicture(
          page,
          headlessFrame(ending),
          `the exit screen before Play again by ${how}`,
        );
        await page.keyboard.press('Space');
        await page.locator('#stage[data-state="ended"] #ended').waitFor();
        if (how === 'click') await page.click('#play-again');
        else await page.keyboard.press('Enter');
        assert.equal(
          await focused(page),
          'screen',
          `the game has the focus after Play again by ${how}`,
        );
        // At once, as a player types who knows the name prompt comes.
        await typeKeys(page, `${again}\r`);
        await waitForPicture(
          page,
          headlessFrame(`${again}\r`),
          `the name typed after Play again by ${how}`,
        );
        name = again;
      }
    });
  },
);

test(
  'Mute pressed before the program is up holds from the first note',
  { timeout: 240000 },
  async () => {
    await withGame(
      async ({ context, url }) => {
        const release = await holdProgram(context);
        const page = context.pages()[0];
        await page.goto(url);
        await page.click('#mute');
        assert.equal(await page.getAttribute('#mute', 'aria-pressed'), 'true', 'pressed at once');
        release();
        await page.locator('#stage[data-state="start"]').waitFor();
        await page.evaluate(() => {
          window.sounding = 0;
          const render = window._hangman_render_audio;
          const watched = (count) => {
            const at = render(count);
            window.sounding += HEAPF32.subarray(at >> 2, (at >> 2) + count).filter(
              (sample) => sample !== 0,
            ).length;
            window.samples = (window.samples || 0) + count;
            window._hangman_render_audio = watched;
            return at;
          };
          window._hangman_render_audio = watched;
        });
        await page.click('#screen');
        await waitForPicture(page, nameScreen(), 'the name screen');
        await page.waitForFunction(() => window.samples >= 48000 * 2.2);
        assert.equal(await page.evaluate(() => window.sounding), 0, 'the tune is silent');
        assert.equal(await page.getAttribute('#mute', 'aria-pressed'), 'true');
      },
      { open: null },
    );
  },
);
