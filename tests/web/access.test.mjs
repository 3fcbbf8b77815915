// The page for everyone: an accessibility audit (axe-core) at the name prompt, the menu, in a
// game and with the word list's panels open, the page's motion under prefers-reduced-motion,
// and the page played with the keyboard alone: Tab reaches every control, each with a visible
// focus, and the game, which takes every key of its own, Tab among them, and Ctrl+. moves
// the focus on from it.

import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { test } from 'node:test';
import { headlessFrame, typeKeys, waitForPicture, withGame } from './harness.mjs';

const axeScript = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

// The audit's serious and critical findings, one line each.
async function seriousFindings(page) {
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ path: axeScript });
  const results = await page.evaluate(() =>
    window.axe.run(document, { resultTypes: ['violations'] }),
  );
  return results.violations
    .filter((found) => ['serious', 'critical'].includes(found.impact))
    .map(
      (found) =>
        `${found.id} (${found.impact}): ${found.help} at ` +
        found.nodes.map((node) => node.target.join(' ')).join(', '),
    );
}

test(
  'no serious or critical audit findings at the name prompt, the menu, in a game and in the panels, and no motion where less is asked for',
  { timeout: 240000 },
  async () => {
    await withGame(async ({ page }) => {
      assert.deepEqual(await seriousFindings(page), [], 'the name prompt');
      await typeKeys(page, 'Ann\rxy');
      await waitForPicture(page, headlessFrame('Ann\rxy'), 'the menu');
      assert.deepEqual(await seriousFindings(page), [], 'the menu');
      await typeKeys(page, 'c');
      await page.waitForFunction(() =>
        /^Basic game,/.test(document.getElementById('screen').getAttribute('aria-label')),
      );
      assert.deepEqual(await seriousFindings(page), [], 'a game');

      // The page's panels: the link of the words with its QR code, and a link opened.
      await page.setInputFiles('#load-words', {
        name: 'words.txt',
        mimeType: 'text/plain',
        buffer: Buffer.from('kite\nice cream\n'),
      });
      await page.waitForFunction(() => document.querySelectorAll('#word-report li').length > 0);
      await page.click('#share-words');
      await page.waitForFunction(() => document.getElementById('share-link').value);
      assert.deepEqual(await seriousFindings(page), [], 'the share panel');
      await page.goto(await page.inputValue('#share-link'));
      await page.waitForSelector('#shared-cancel');
      assert.deepEqual(await seriousFindings(page), [], 'a link opened');

      // The page's own motion stops where the player asks for less; the canvas is the game's.
      await page.emulateMedia({ reducedMotion: 'reduce' });
      const moving = await page.evaluate(() => {
        const longest = (durations) =>
          Math.max(
            ...durations
              .split(',')
              .map(
                (duration) => parseFloat(duration) * (duration.trim().endsWith('ms') ? 1 : 1000),
              ),
          );
        return Array.from(document.querySelectorAll('*'))
          .filter((element) => {
            const style = getComputedStyle(element);
            return longest(style.animationDuration) > 1 || longest(style.transitionDuration) > 1;
          })
          .map((element) => element.id || element.tagName.toLowerCase());
      });
      assert.deepEqual(moving, [], 'nothing of the page moves');
    });
  },
);

// The element that has the focus: its id (or tag), and whether its focus shows.
function focused(page) {
  return page.evaluate(() => {
    const element = document.activeElement;
    const style = getComputedStyle(element);
    return {
      name: element.id || element.tagName.toLowerCase(),
      shows: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2,
    };
  });
}

test(
  'with the keyboard alone every control is reached and the game still takes its keys',
  { timeout: 240000 },
  async () => {
    await withGame(async ({ page }) => {
      assert.equal((await focused(page)).name, 'screen', 'the game has the focus from the start');
      await typeKeys(page, 'A');
      await page.keyboard.press('Tab');
      await waitForPicture(page, headlessFrame('A\t'), 'Tab typed into the name');
      assert.equal(
        (await focused(page)).name,
        'screen',
        "Tab is the game's while it has the focus",
      );

      // What Tab can reach, in the order of the page: the controls shown and the game.
      const stops = await page.$$eval(
        'button, input, select, textarea, a[href], [tabindex]',
        (elements) =>
          elements
            .filter(
              (element) =>
                element.tabIndex >= 0 && !element.disabled && element.getClientRects().length > 0,
            )
            .map((element) => element.id),
      );
      // From the top of the page, where the focus comes in from the browser's own controls, Tab
      // walks to the end (headless Chromium has no browser around the page for the focus to
      // pass through back to the top); at the game, which keeps Tab, Ctrl+. moves on.
      await page.focus(`#${stops[0]}`);
      const reached = [];
      for (let now = await focused(page); now.name !== 'body'; now = await focused(page)) {
        assert.ok(now.shows, `${now.name} shows its focus`);
        reached.push(now.name);
        await page.keyboard.press(now.name === 'screen' ? 'Control+Period' : 'Tab');
      }
      assert.deepEqual(reached, stops, 'each control and the game in turn');
      await page.keyboard.press('Control+Period');
      await page.keyboard.press('Shift+Tab');
      assert.deepEqual(
        await focused(page),
        { name: 'screen', shows: true },
        'Shift+Tab from the first control after the game goes back to it',
      );
      await page.keyboard.press('Control+Period');
      await page.keyboard.press('Control+Period');
      assert.equal((await focused(page)).name, 'screen', 'Ctrl+. from a control goes back too');
      await typeKeys(page, 'nn\rx');
      await waitForPicture(page, headlessFrame('A\tnn\rx'), 'the notice, the name typed on');
    });
  },
);
