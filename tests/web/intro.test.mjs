// The intro typed through in the browser: the name screen and then the menu on the canvas,
// pixel for pixel the headless console's pictures of the same moments.

import { test } from 'node:test';
import { headlessFrame, launch, openGame, serve, temporaryDirectory, typeKeys,
  waitForPicture } from './harness.mjs';

test('the name screen, then the menu after the intro, as the headless console shows them', { timeout: 240000 }, async () => {
  const server = await serve();
  const context = await launch(temporaryDirectory('profile'));
  try {
    const page = await openGame(context, server.url);
    const keys = 'Ann\rxy';
    await typeKeys(page, keys);
    await waitForPicture(page, headlessFrame(keys), 'the menu after the intro');
  } finally {
    await context.close();
    await server.close();
  }
});
