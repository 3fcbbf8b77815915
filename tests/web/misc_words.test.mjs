// A word added with the editor in the browser: stored for good before "More (Y/N)? " shows,
// then a Misc game won with it, and after the browser is closed and started again on the
// same profile, a Misc game still played with it.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import {
  headlessFrame,
  record,
  storedMisc,
  temporaryDirectory,
  typeKeys,
  waitForPicture,
  withGame,
  withServer,
} from './harness.mjs';

test(
  'a word added with the editor is stored, played, and kept across a browser restart',
  { timeout: 240000 },
  async () => {
    const profile = temporaryDirectory('profile');
    // The headless game writes its own MISC.dat here as the browser's editor does.
    const desktop = temporaryDirectory('desktop');
    const toEditor = 'Ann\rxyf';
    const added = toEditor + 'kite\r';
    const won = added + 'n\rekite';
    await withServer(async ({ url }) => {
      await withGame(
        async ({ page }) => {
          await typeKeys(page, added);
          await waitForPicture(page, headlessFrame(added, desktop), 'More (Y/N)? after the word');
          assert.deepEqual(await storedMisc(page), record('kite'), 'stored when the prompt shows');
          await typeKeys(page, won.slice(added.length));
          await waitForPicture(
            page,
            headlessFrame(won, temporaryDirectory('desktop')),
            'the Misc game won with the word',
          );
        },
        { url, profile },
      );

      // The browser started again on the same profile.
      await withGame(
        async ({ page }) => {
          const again = 'Ann\rxyekit';
          fs.writeFileSync(path.join(desktop, 'MISC.dat'), record('kite'));
          await typeKeys(page, again);
          await waitForPicture(
            page,
            headlessFrame(again, desktop),
            'a Misc game after the restart',
          );
        },
        { url, profile },
      );
    });
  },
);
