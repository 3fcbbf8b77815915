// Word lists as links: made with #share-words in one browser and opened in another, where
// #shared-words adds them, replaces the list with them, or leaves MISC.dat as it was; the
// word tool's links and the page's are one format; a damaged link is refused with its reason
// and nothing stored changes; the QR code shown reads back as the link.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import {
  headlessFrame,
  openGame,
  record,
  storedMisc,
  temporaryDirectory,
  typeKeys,
  whichPicture,
  withGame,
} from './harness.mjs';
import { linkOf, spellingWords } from './links.mjs';

const tool = process.env.HANGMAN_WORDS_TOOL;

const records = (words) => Buffer.concat(words.map(record));

function decodedQr(file) {
  return execFileSync('zbarimg', ['--nodbus', '--quiet', '--raw', file], {
    encoding: 'utf8',
  }).trim();
}

async function putWords(page, words) {
  await page.setInputFiles('#load-words', {
    name: 'words.txt',
    mimeType: 'text/plain',
    buffer: Buffer.from(words.join('\n')),
  });
  await page.waitForFunction(() => document.querySelectorAll('#word-report li').length > 0);
}

// Makes the link of the browser's words, with its QR code; returns the link.
async function shareLink(page) {
  await page.click('#share-words');
  await page.waitForFunction(() => document.getElementById('share-link').value);
  return page.inputValue('#share-link');
}

async function panelText(page) {
  return page.$eval('#shared-words', (panel) => panel.innerText);
}

// Opens the link in the page (as a new page, or by its fragment alone on an open one) and
// waits for its panel's choices.
async function openLink(page, link) {
  await page.goto(link);
  await page.waitForSelector('#shared-cancel');
}

test(
  'a list made into a link in one browser is added in another, and a Misc game plays it',
  { timeout: 280000 },
  async () => {
    await withGame(
      async ({ page, server }) => {
        await putWords(page, spellingWords);
        const link = await shareLink(page);
        assert.match(link, new RegExp(`^${server.url}#words=[A-Za-z0-9_-]+$`));
        const shot = path.join(temporaryDirectory('qr'), 'qr.png');
        await page.locator('#share-qr').screenshot({ path: shot });
        assert.equal(decodedQr(shot), link, 'the QR code shown reads back as the link');
        const { version, modules } = await page.$eval('#share-qr', (qr) => qr.dataset);
        console.log(
          `40 words: a link of ${link.length} characters, QR version ${version}, ` +
            `${modules} modules a side`,
        );

        await withGame(
          async ({ context: pupil }) => {
            const requests = [];
            const page = pupil.pages()[0];
            page.on('request', (request) => requests.push(request.url()));
            await openGame(pupil, link);
            await page.waitForSelector('#shared-add');
            assert.equal(page.url(), server.url, 'the fragment is cleared from the address');
            const shown = await panelText(page);
            assert.match(
              shown,
              /The link holds 40 words: 40 to add to MISC.dat, 0 it holds already, 0 refused/,
            );
            for (const word of spellingWords) assert.ok(shown.includes(word), word);
            assert.deepEqual(
              await storedMisc(page),
              Buffer.alloc(0),
              'nothing stored before the choice',
            );
            await page.click('#shared-add');
            await page.waitForSelector('#shared-words', { state: 'hidden' });
            assert.equal(await page.textContent('#word-report'), '40 words added to MISC.dat.');
            assert.deepEqual(await storedMisc(page), records(spellingWords));
            assert.ok(
              requests.every((url) => url.startsWith(server.url) && !url.includes('words=')),
              `only the site's own files are fetched: ${requests}`,
            );

            // The Misc game's first picture, as the headless console draws it with each word alone.
            const keys = 'Ann\rxye';
            const frames = Object.fromEntries(
              spellingWords.map((word) => {
                const directory = temporaryDirectory('desktop');
                fs.writeFileSync(path.join(directory, 'MISC.dat'), record(word));
                return [word, headlessFrame(keys, directory)];
              }),
            );
            await typeKeys(page, keys);
            await whichPicture(page, frames, 'the Misc game with a word of the link');
          },
          { url: server.url, profile: temporaryDirectory('pupil'), open: null },
        );
      },
      { profile: temporaryDirectory('teacher') },
    );
  },
);

test(
  'Replace, after its confirmation, leaves only the list; Not now leaves MISC.dat as it was',
  { timeout: 240000 },
  async () => {
    await withGame(async ({ page, server }) => {
      await putWords(page, ['old', 'kite', 'words']);
      // An incomplete last record, as a write cut short leaves it, must survive Not now too.
      await page.evaluate(async () => {
        const stored = await Module.hangmanStorage.read('MISC.dat');
        await Module.hangmanStorage.write('MISC.dat', new Uint8Array([...stored, 112, 97, 114]));
      });
      const before = await storedMisc(page);
      const link = linkOf(server.url, ['kite', 'Capital', 'new words']);

      // The panel lists the refused lines among the first 200 and counts the rest.
      const capitals = Array.from({ length: 250 }, (_, index) => `Word${index}`);
      await openLink(page, linkOf(server.url, ['kite', ...capitals, 'kite']));
      assert.match(
        await panelText(page),
        /The link holds 252 words: 0 to add to MISC.dat, 1 it holds already, 250 refused\./,
      );
      assert.match(
        await panelText(page),
        /Line 200: "Word198" has capital letters, which never match a guess\.\s+51 more lines refused\./,
      );
      await page.click('#shared-cancel');

      await openLink(page, link);
      assert.match(
        await panelText(page),
        /Line 2: "Capital" has capital letters, which never match a guess\./,
      );
      assert.match(await panelText(page), /Already in MISC.dat\s+kite/);
      await page.click('#shared-cancel');
      assert.equal(await page.isVisible('#shared-words'), false);
      assert.deepEqual(await storedMisc(page), before, 'Not now changes no byte');
      await page.reload();
      await page.waitForFunction(() => Module.hangmanStorage);
      assert.equal(await page.isVisible('#shared-words'), false, 'a reload does not ask again');

      await openLink(page, link);
      await page.click('#shared-replace');
      await page.waitForSelector('#shared-replace-confirm');
      assert.match(
        await panelText(page),
        /MISC.dat holds 3 words now, and replacing throws them away/,
      );
      assert.deepEqual(await storedMisc(page), before, 'nothing replaced before the confirmation');
      const [download] = await Promise.all([
        page.waitForEvent('download'),
        page.click('#shared-save-old'),
      ]);
      assert.deepEqual(fs.readFileSync(await download.path()), before, 'the old list saved');
      await page.click('#shared-replace-confirm');
      await page.waitForSelector('#shared-words', { state: 'hidden' });
      assert.deepEqual(await storedMisc(page), records(['kite', 'new words']));
      assert.deepEqual(
        await page.$$eval('#word-report li', (items) => items.map((item) => item.textContent)),
        [
          'MISC.dat now holds the 2 words of the link.',
          'Line 2: "Capital" has capital letters, which never match a guess.',
        ],
      );
    });
  },
);

test(
  "the word tool opens the page's links, and the page the word tool's: one format",
  { timeout: 240000 },
  async () => {
    const desktop = temporaryDirectory('desktop');
    await withGame(async ({ page, server }) => {
      await putWords(page, spellingWords.slice(0, 20));
      const pageLink = await shareLink(page);
      await page.click('#share-close');
      const added = execFileSync(tool, ['add', 'MISC.dat', pageLink], {
        cwd: desktop,
        encoding: 'utf8',
      });
      assert.equal(added, '20 words added to MISC.dat.\n');
      assert.deepEqual(
        fs.readFileSync(path.join(desktop, 'MISC.dat')),
        records(spellingWords.slice(0, 20)),
      );

      fs.writeFileSync(path.join(desktop, 'MISC.dat'), records(spellingWords));
      const toolLink = execFileSync(
        tool,
        ['link', '--base', server.url, path.join(desktop, 'MISC.dat')],
        { encoding: 'utf8' },
      ).trim();
      await openLink(page, toolLink);
      assert.match(
        await panelText(page),
        /The link holds 40 words: 20 to add to MISC.dat, 20 it holds already, 0 refused/,
      );
      await page.click('#shared-add');
      await page.waitForSelector('#shared-words', { state: 'hidden' });
      assert.deepEqual(await storedMisc(page), records(spellingWords));
    });
  },
);

test(
  'a damaged link is refused with its reason, by the page and the word tool, and nothing changes',
  { timeout: 240000 },
  async () => {
    const desktop = temporaryDirectory('desktop');
    await withGame(async ({ page, server }) => {
      const good = linkOf(server.url, spellingWords);
      const fragment = good.split('#words=')[1];
      const payload = Buffer.from(fragment, 'base64url');
      const withPayload = (change) => {
        const changed = Buffer.from(payload);
        change(changed);
        return `${server.url}#words=${changed.toString('base64url')}`;
      };
      const withBytes = (bytes) =>
        `${server.url}#words=${Buffer.concat([payload, bytes]).toString('base64url')}`;
      const cases = [
        ['cut short', good.slice(0, -12), 'it is cut short'],
        [
          'cut to one character of a group',
          good.slice(0, good.length - (fragment.length % 4) - 3),
          'it is cut short',
        ],
        ['no words at all', `${server.url}#words=`, 'it is cut short'],
        [
          'a character outside base64url',
          good.replace(/.(.{20})$/, '+$1'),
          'it holds characters that no link of words holds',
        ],
        ['padded base64', `${good}==`, 'it holds characters that no link of words holds'],
        [
          'flipped deflate bytes',
          withPayload((bytes) => {
            bytes[20] ^= 0xff;
            bytes[21] ^= 0xff;
          }),
          'its words are damaged',
        ],
        [
          'a flipped checksum',
          withPayload((bytes) => {
            bytes[bytes.length - 1] ^= 1;
          }),
          'its words are damaged',
        ],
        ['bytes after the stream', withBytes(Buffer.from([0, 0, 0])), 'its words are damaged'],
        [
          'an unknown version',
          linkOf(server.url, spellingWords, { version: 2 }),
          'it is of version 2, and this game reads version 1',
        ],
        [
          'more words than fit',
          linkOf(server.url, [], { list: 'w\n'.repeat(32768) }),
          'it holds more words than MISC.dat can: 32767 at most',
        ],
        [
          'more than a full list unpacks to',
          linkOf(server.url, [], { list: 'w'.repeat(600000) }),
          'it is longer than any list that MISC.dat can hold: 524272 characters at most',
        ],
      ];
      await putWords(page, ['old', 'words']);
      const before = await storedMisc(page);
      fs.writeFileSync(path.join(desktop, 'MISC.dat'), before);
      for (const [what, link, reason] of cases) {
        await openLink(page, link);
        assert.equal(
          await page.textContent('#shared-words .shared-refusal'),
          `This link of words is refused: ${reason}. Nothing was changed.`,
          what,
        );
        assert.equal(
          await page.$$eval('#shared-add, #shared-replace', (found) => found.length),
          0,
          what,
        );
        await page.click('#shared-cancel');
        assert.deepEqual(await storedMisc(page), before, what);

        let refused;
        try {
          execFileSync(tool, ['add', path.join(desktop, 'MISC.dat'), link], { stdio: 'pipe' });
        } catch (error) {
          refused = error;
        }
        assert.equal(refused && refused.status, 2, what);
        assert.equal(
          refused.stderr.toString(),
          `hangman-words: the link was refused: ${reason}\n` +
            `hangman-words: no word was added to ${path.join(desktop, 'MISC.dat')}\n`,
          what,
        );
        assert.deepEqual(fs.readFileSync(path.join(desktop, 'MISC.dat')), before, what);
      }
    });
  },
);
