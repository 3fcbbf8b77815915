// The word lists' characters agree: a word of MISC.dat with a character beyond ASCII, stored
// in code page 437 as the game stores it, is the word of a link that holds it, and an opened
// link's preview shows it as already in MISC.dat.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { withGame } from './harness.mjs';
import { linkOf } from './links.mjs';

// "café" in code page 437: é is 0x82.
const cafe = Buffer.from([0x63, 0x61, 0x66, 0x82]);

test(
  "a stored café shows in a link's preview as already in MISC.dat",
  { timeout: 240000 },
  async () => {
    await withGame(async ({ page, server }) => {
      const stored = Buffer.concat([cafe, Buffer.alloc(11, ' ')]);
      await page.evaluate(
        async (bytes) => {
          await Module.hangmanStorage.write('MISC.dat', new Uint8Array(bytes));
        },
        [...stored],
      );
      const list = Buffer.concat([cafe, Buffer.from('\nkite')]);
      await page.goto(linkOf(server.url, [], { list }));
      await page.waitForSelector('#shared-cancel');
      const shown = await page.$eval('#shared-words', (panel) => panel.innerText);
      assert.match(
        shown,
        /The link holds 2 words: 1 to add to MISC.dat, 1 it holds already, 0 refused\./,
      );
      assert.match(shown, /Already in MISC.dat\s+café/);
      assert.match(shown, /To add\s+kite/);
    });
  },
);
