// An opened link's panel never squeezes the game: on a phone held upright, with a list of 40
// words and with the most a list holds, the picture keeps the size it has without the panel,
// the panel shows the first words and how many more, and its buttons are in view.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { withGame } from './harness.mjs';
import { linkOf, spellingWords } from './links.mjs';
import { devices } from './touch.mjs';

// 32767 words of letters alone: "aaa", "aab", ...
const fullList = Array.from({ length: 32767 }, (_, index) =>
  Array.from(index.toString(26).padStart(4, '0'), (digit) =>
    String.fromCharCode(97 + parseInt(digit, 26)),
  ).join(''),
);

const rect = (page, selector) =>
  page.$eval(selector, (element) => {
    const { left, top, width, height, bottom, right } = element.getBoundingClientRect();
    return { left, top, width, height, bottom, right };
  });

test(
  "a link's panel on a phone leaves the picture its size and its buttons in view",
  { timeout: 240000 },
  async () => {
    await withGame(
      async ({ page, server }) => {
        const alone = await rect(page, '#screen');
        const viewport = page.viewportSize();
        for (const [what, words, more] of [
          ['40 words', spellingWords, null],
          ['32767 words', fullList, 32727],
        ]) {
          await page.goto(linkOf(server.url, words));
          await page.waitForSelector('#shared-add');
          assert.deepEqual(
            await rect(page, '#screen'),
            alone,
            `${what}: the picture as without the panel`,
          );
          for (const button of ['#shared-add', '#shared-replace', '#shared-cancel']) {
            const shown = await rect(page, button);
            assert.ok(
              shown.top >= 0 &&
                shown.bottom <= viewport.height &&
                shown.left >= 0 &&
                shown.right <= viewport.width,
              `${what}: ${button} in view, at ${JSON.stringify(shown)}`,
            );
            assert.equal(
              await page.evaluate((selector) => {
                const { left, top, width, height } = document
                  .querySelector(selector)
                  .getBoundingClientRect();
                return (
                  document
                    .elementFromPoint(left + width / 2, top + height / 2)
                    .closest(selector) !== null
                );
              }, button),
              true,
              `${what}: ${button} not covered`,
            );
          }
          const text = await page.$eval('#shared-words', (panel) => panel.innerText);
          assert.ok(
            text.includes(words[0]) && text.includes(words[1]),
            `${what}: the first words shown`,
          );
          if (more) {
            assert.match(text, new RegExp(`and ${more} more`), `${what}: how many more`);
            assert.ok(!text.includes(words.at(-1)), `${what}: not every word listed`);
          }
          await page.click('#shared-cancel');
          assert.deepEqual(
            await rect(page, '#screen'),
            alone,
            `${what}: the picture after the panel`,
          );
        }
      },
      { device: devices['phone portrait'] },
    );
  },
);
