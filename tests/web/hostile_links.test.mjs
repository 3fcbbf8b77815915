// Links made to hurt: a link of a few megabytes that unpacks to gigabytes of line ends, and
// one of 80 MB of blank lines, are refused for what they are, and opening them costs the
// tab's renderer no memory to speak of (its peak resident size, from /proc, against what it
// was before).

import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';
import zlib from 'node:zlib';
import { temporaryDirectory, withGame } from './harness.mjs';

const mostGrowth = 64 * 1024 * 1024;
const tooLong = 'it is longer than any list that MISC.dat can hold: 524272 characters at most';

// The payload of a link of `megabytes` MB of line ends, deflated as it is made.
async function lineEndsLink(base, megabytes) {
  const deflate = zlib.createDeflate({ level: 9, strategy: zlib.constants.Z_RLE });
  const chunks = [Buffer.from([1])];
  deflate.on('data', (chunk) => chunks.push(chunk));
  const ended = new Promise((end) => deflate.on('end', end));
  const megabyte = Buffer.alloc(1 << 20, 10);
  for (let count = 0; count < megabytes; ++count) {
    if (!deflate.write(megabyte)) await new Promise((drained) => deflate.once('drain', drained));
  }
  deflate.end();
  await ended;
  return `${base}#words=${Buffer.concat(chunks).toString('base64url')}`;
}

function processes() {
  return fs
    .readdirSync('/proc')
    .filter((name) => /^\d+$/.test(name))
    .map((pid) => {
      try {
        const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
        return {
          pid,
          parent: /^PPid:\s+(\d+)/m.exec(status)[1],
          command: fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8'),
        };
      } catch {
        // Gone meanwhile.
        return null;
      }
    })
    .filter(Boolean);
}

// The renderers of the Chromium whose profile is `profile`.
function renderers(profile) {
  const all = processes();
  const ours = new Set(
    all.filter((found) => found.command.includes(profile)).map((found) => found.pid),
  );
  for (let grown = true; grown;) {
    grown = false;
    for (const found of all) {
      if (!ours.has(found.pid) && ours.has(found.parent)) {
        ours.add(found.pid);
        grown = true;
      }
    }
  }
  return all.filter((found) => ours.has(found.pid) && found.command.includes('--type=renderer'));
}

function memoryKb(pid, field) {
  return Number(
    new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(
      fs.readFileSync(`/proc/${pid}/status`, 'utf8'),
    )[1],
  );
}

test(
  'a link that unpacks to far more than a list is refused at once, in little memory',
  { timeout: 240000 },
  async () => {
    const profile = temporaryDirectory('profile');
    await withGame(
      async ({ page, server }) => {
        const cases = [
          ['1.5 GB of line ends in a link of 2 M characters', await lineEndsLink(server.url, 1500)],
          ['80 MB of blank lines', await lineEndsLink(server.url, 80)],
        ];
        for (const [what, link] of cases) {
          const watched = renderers(profile);
          assert.ok(watched.length > 0, 'the renderers are found');
          const before = new Map(
            watched.map(({ pid }) => {
              // Resets the peak resident size to the present one.
              fs.writeFileSync(`/proc/${pid}/clear_refs`, '5');
              return [pid, memoryKb(pid, 'VmRSS')];
            }),
          );
          // The time from the page's being sent to the link to its refusal, for the log.
          await page.evaluate(() => {
            const panel = document.getElementById('shared-words');
            let sent;
            window.refusedAfter = undefined;
            navigation.addEventListener(
              'navigate',
              () => {
                sent = performance.now();
              },
              { once: true },
            );
            new MutationObserver((changes, observer) => {
              if (!panel.querySelector('.shared-refusal')) return;
              window.refusedAfter = performance.now() - sent;
              observer.disconnect();
            }).observe(panel, { childList: true, subtree: true });
          });
          await page.goto(link);
          const refusal = page.locator('#shared-words .shared-refusal');
          await refusal.waitFor();
          const took = Math.round(await page.evaluate(() => window.refusedAfter));
          const growth =
            Math.max(...watched.map(({ pid }) => memoryKb(pid, 'VmHWM') - before.get(pid))) * 1024;
          console.log(
            `${what} (${link.length} characters): refused in ${took} ms, the renderer's ` +
              `peak ${(growth / 1048576).toFixed(1)} MB over what it was`,
          );
          assert.ok(growth < mostGrowth, `${what}: the renderer grew by ${growth} bytes`);
          assert.equal(
            await refusal.textContent(),
            `This link of words is refused: ${tooLong}. Nothing was changed.`,
            what,
          );
          await page.click('#shared-cancel');
        }
      },
      { profile },
    );
  },
);
