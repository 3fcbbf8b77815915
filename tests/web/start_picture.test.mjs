// The start picture before the program is up: the page shows its copy at once, pixel for
// pixel the program's own, and a click on it meanwhile starts the program once it is up.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  canvasFrame,
  holdProgram,
  nameScreen,
  openStartPicture,
  waitForPicture,
  withGame,
} from './harness.mjs';

test(
  'the start picture shows while the program loads, and a click then starts it',
  { timeout: 240000 },
  async () => {
    await withGame(
      async ({ context, url }) => {
        const release = await holdProgram(context);
        const page = context.pages()[0];
        await page.goto(url);
        let copy = await canvasFrame(page);
        while (copy.every((index) => index === 0)) {
          await page.waitForTimeout(50);
          copy = await canvasFrame(page);
        }
        assert.equal(
          await page.locator('#stage').getAttribute('data-state'),
          null,
          'the program is not up yet',
        );
        await page.locator('#screen').click();
        release();
        await waitForPicture(page, nameScreen(), 'the name screen, with no second click');

        const again = await openStartPicture(context, url, { newTab: true });
        assert.ok(
          (await canvasFrame(again)).equals(copy),
          "the copy is the program's start picture",
        );
      },
      { open: null },
    );
  },
);
