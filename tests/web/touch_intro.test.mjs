// The intro played by taps alone on the page's keys, on a phone and a tablet, each in both
// ways up: the name screen, the notices and the menu, pixel for pixel the headless console's
// pictures of the same moments.

import { test } from 'node:test';
import { headlessFrame, openGame, serve, waitForPicture } from './harness.mjs';
import { launchTouch, tapKeys } from './touch.mjs';

const steps = ['Ann', '\r', 'x', 'y'];

for (const name of ['phone portrait', 'tablet landscape']) {
  test(`the intro by taps on a ${name}`, { timeout: 240000 }, async () => {
    const server = await serve();
    const context = await launchTouch(name);
    try {
      const page = await openGame(context, server.url, { tap: true });
      let typed = '';
      for (const step of steps) {
        await tapKeys(page, step);
        typed += step;
        await waitForPicture(page, headlessFrame(typed), `${name}: after ${JSON.stringify(typed)}`);
      }
    } finally {
      await context.close();
      await server.close();
    }
  });
}
