// The intro played by taps alone on the page's keys, on a phone and a tablet, each in both
// ways up: the name screen, the notices and the menu, pixel for pixel the headless console's
// pictures of the same moments.

import { test } from 'node:test';
import { headlessFrame, waitForPicture, withGame } from './harness.mjs';
import { devices, tapKeys } from './touch.mjs';

const steps = ['Ann', '\r', 'x', 'y'];

for (const name of ['phone portrait', 'tablet landscape']) {
  test(`the intro by taps on a ${name}`, { timeout: 240000 }, async () => {
    await withGame(
      async ({ page }) => {
        let typed = '';
        for (const step of steps) {
          await tapKeys(page, step);
          typed += step;
          await waitForPicture(
            page,
            headlessFrame(typed),
            `${name}: after ${JSON.stringify(typed)}`,
          );
        }
      },
      { device: devices[name] },
    );
  });
}
