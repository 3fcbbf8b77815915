// The on-screen keys as players know them, by taps on a small phone: each layout's whole
// rows, chosen with the layout key and remembered across a reload, at first the one the
// browser's language suggests; a key for each letter beyond ASCII that the word lists hold
// (a Misc game of "niño" and "über" won by taps alone) and none for the others; the keys
// picked in a game marked and named so, until a new game or the menu; and two quick taps
// that type two letters and zoom nothing.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  headlessFrame,
  headlessScreen,
  loadWords,
  openStartPicture,
  storeWords,
  waitForPicture,
  whichPicture,
  withGame,
  withServer,
} from './harness.mjs';
import { devices, folderWith, keyRows, play, tapKeys } from './touch.mjs';

const phone = devices['small phone'];

const layoutRows = {
  qwerty: ['qwertyuiop', 'asdfghjkl', 'zxcvbnm'],
  azerty: ['azertyuiop', 'qsdfghjklm', 'wxcvbn'],
  qwertz: ['qwertzuiop', 'asdfghjkl', 'yxcvbnm'],
  abc: ['abcdefg', 'hijklmn', 'opqrstu', 'vwxyz'],
};

// The layout shown, its rows, and the keys that leave the viewport or are too small.
function layoutShown(page) {
  return page.evaluate(() => {
    const keys = document.getElementById('touch-keys');
    const faults = Array.from(keys.querySelectorAll('button'), (button) => {
      const box = button.getBoundingClientRect();
      const letter = /^[a-z]$/.test(button.dataset.key);
      const small = box.width < (letter ? 28 : 36) - 0.01 || box.height < 44 - 0.01;
      const outside =
        box.left < 0 ||
        box.top < 0 ||
        box.right > innerWidth + 0.01 ||
        box.bottom > innerHeight + 0.01;
      return small || outside
        ? `${button.dataset.key ?? button.dataset.action}: ${JSON.stringify(box)}`
        : '';
    }).filter(Boolean);
    return { layout: keys.dataset.layout, faults };
  });
}

async function expectLayout(page, layout, what) {
  const shown = await layoutShown(page);
  assert.equal(shown.layout, layout, what);
  assert.deepEqual(shown.faults, [], `${what}: keys too small or outside`);
  assert.deepEqual(await keyRows(page), layoutRows[layout], what);
}

test(
  'each layout by the layout key, remembered across a reload, at first as the language suggests',
  { timeout: 240000 },
  async () => {
    await withServer(async ({ url }) => {
      await withGame(
        async ({ page }) => {
          await expectLayout(page, 'qwerty', 'an English first visit');
          for (const layout of ['azerty', 'qwertz', 'abc']) {
            await page.locator('#touch-keys [data-action="layout"]').tap();
            await expectLayout(page, layout, `the layout key to ${layout}`);
          }
          await page.reload();
          await page.locator('#stage[data-state="start"]').waitFor();
          await expectLayout(page, 'abc', 'after a reload');
          await page.locator('#touch-keys [data-action="layout"]').tap();
          await expectLayout(page, 'qwerty', 'the layout key after A-Z');
        },
        { url, device: phone, open: 'start' },
      );

      // The A to Z order that the page kept before it had layouts.
      await withGame(
        async ({ context }) => {
          await context.addInitScript(() => localStorage.setItem('hangman-key-order', 'alphabet'));
          await expectLayout(
            await openStartPicture(context, url),
            'abc',
            'A to Z kept from before',
          );
        },
        { url, device: phone, open: null },
      );

      for (const [locale, layout] of [
        ['fr-FR', 'azerty'],
        ['fr-BE', 'azerty'],
        ['fr', 'azerty'],
        ['de-DE', 'qwertz'],
        ['de-AT', 'qwertz'],
        ['de-CH', 'qwertz'],
        ['fr-CA', 'qwerty'],
        ['es-ES', 'qwerty'],
      ]) {
        await withGame(
          async ({ page }) => {
            await expectLayout(page, layout, `a first visit in ${locale}`);
          },
          { url, device: { ...phone, locale }, open: 'start' },
        );
      }
    });
  },
);

// The characters beyond ASCII of the keys shown.
function foreignKeys(page) {
  return page.$$eval('#touch-keys button[data-key]', (buttons) =>
    buttons
      .map((button) => button.dataset.key)
      .filter((key) => key.charCodeAt(0) > 0x7f)
      .join(''),
  );
}

test('a Misc game of "niño" and "über" won by taps alone', { timeout: 240000 }, async () => {
  await withGame(
    async ({ page }) => {
      assert.deepEqual(await loadWords(page, 'words.txt', Buffer.from('niño\nüber\n')), [
        '2 words added to MISC.dat.',
      ]);
      assert.equal(await foreignKeys(page), '', 'no list read yet');
      // The game picks one of the two, of the same length: the picture after n says which
      // (code-page-437 bytes in the headless game's keys and files: ñ 0xA4, ü 0x81).
      const words = { niño: 'ni\xa4o', über: '\x81ber' };
      const folders = Object.fromEntries(
        Object.entries(words).map(([name, bytes]) => [name, folderWith({ 'MISC.dat': [bytes] })]),
      );
      let typed = 'Ann\rxye';
      await tapKeys(page, typed);
      await waitForPicture(page, headlessFrame(typed, folders['niño']), 'the Misc game');
      assert.equal(await foreignKeys(page), 'üñ', "the list's letters, in code page 437's order");
      await tapKeys(page, 'n');
      typed += 'n';
      const word = await whichPicture(
        page,
        Object.fromEntries(
          Object.entries(folders).map(([name, folder]) => [name, headlessFrame(typed, folder)]),
        ),
        'the Misc game after n',
      );
      const guesses = word === 'niño' ? ['i', '\xa4', 'o'] : ['\x81', 'b', 'e', 'r'];
      await play(page, [guesses], () => folders[word], `"${word}"`, typed);
      assert.match(
        headlessScreen(typed + guesses.join(''), folders[word]).rows.join('\n'),
        /Won:\s+1/,
        'won',
      );
    },
    { device: phone },
  );
});

// The keys marked picked, by their accessible names.
function pickedKeys(page) {
  return page.$$eval('#touch-keys button[data-key]', (buttons) =>
    buttons
      .filter((button) => button.hasAttribute('data-picked'))
      .map(
        (button) =>
          `${button.dataset.key} ${button.getAttribute('aria-label')} ${button.hasAttribute('aria-disabled')}`,
      ),
  );
}

test(
  'the keys picked in a game are marked and named so until a new game and the menu; English words give no keys beyond ASCII',
  { timeout: 240000 },
  async () => {
    await withGame(
      async ({ page }) => {
        await storeWords(page, 'Word.dat', ['banana']);
        const folder = () => folderWith({ 'Word.dat': ['banana'] });
        const step = (what, before, groups) => play(page, groups, folder, what, before);
        await step('the Basic game', '', [['Ann\r', 'x', 'y', 'c']]);
        assert.deepEqual(await pickedKeys(page), [], 'a new game');
        assert.equal(await foreignKeys(page), '', 'the English words');
        await step('e and x', 'Ann\rxyc', [['e', 'x']]);
        const marked = ['e e, picked false', 'x x, picked false'];
        assert.deepEqual(await pickedKeys(page), marked);
        // The accessibility tree says so.
        for (const key of ['e', 'x']) {
          assert.equal(
            await page.getByRole('button', { name: `${key}, picked`, exact: true }).count(),
            1,
            key,
          );
        }
        assert.equal(await page.getByRole('button', { name: 'b', exact: true }).count(), 1);
        // Tapped again, e gives the game's "You already picked that" and costs no miss: the
        // headless game's picture after the same keys.
        await step('e again', 'Ann\rxycex', [['e']]);
        assert.deepEqual(await pickedKeys(page), marked);
        // Shifted, the letters are other keys; back, the marks stand.
        await page.locator('#touch-keys [data-action="shift"]').tap();
        assert.deepEqual(await pickedKeys(page), []);
        await page.locator('#touch-keys [data-action="shift"]').tap();
        assert.deepEqual(await pickedKeys(page), marked);

        const first = 'Ann\rxycexeban';
        await step('won', 'Ann\rxycexe', [['b', 'a', 'n']]);
        await step('a new game', [first], [[], ['y']]);
        assert.deepEqual(await pickedKeys(page), [], 'the new game');
        await step('b in it', [first, 'y'], [[], ['b']]);
        assert.deepEqual(await pickedKeys(page), ['b b, picked false']);
        await step('won again', [first, 'yb'], [[], ['an'], ['n']]);
        assert.deepEqual(await pickedKeys(page), [], 'the menu');
      },
      { device: phone },
    );
  },
);

test(
  'two taps 80 ms apart type two letters and zoom nothing, on the keys or elsewhere',
  { timeout: 240000 },
  async () => {
    await withGame(
      async ({ page }) => {
        const tapTwice = async (selector) => {
          const box = await page.locator(selector).boundingBox();
          const [x, y] = [box.x + box.width / 2, box.y + box.height / 2];
          await page.touchscreen.tap(x, y);
          await page.waitForTimeout(80);
          await page.touchscreen.tap(x, y);
        };
        const scale = () => page.evaluate(() => visualViewport.scale);
        await tapTwice('#touch-keys button[data-key="a"]');
        await waitForPicture(page, headlessFrame('aa'), 'two a typed');
        assert.equal(await scale(), 1, 'after two taps on a key');
        // A key that acts rather than types acts twice.
        await tapTwice('#touch-keys [data-action="shift"]');
        assert.equal(
          await page.locator('#touch-keys [data-action="shift"]').getAttribute('aria-pressed'),
          'false',
        );
        for (const elsewhere of ['#screen', 'h1']) {
          await tapTwice(elsewhere);
          assert.equal(await scale(), 1, `after two taps on ${elsewhere}`);
        }
        await tapTwice('#touch-keys button[data-key="b"]');
        await waitForPicture(page, headlessFrame('aabb'), 'two b typed');
      },
      { device: phone },
    );
  },
);
