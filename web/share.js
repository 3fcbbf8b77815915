// Word lists as links, loaded by page.js when a link is made or opened. #share-words makes
// the link of the words this browser's MISC.dat holds, with its QR code; a link opened (the
// page's address with the fragment #words=...) shows its words in #shared-words above the
// game, to add, to replace the list with, or to leave. The format is the word tool's
// (words/wordlink.h): base64url, without padding, of a version byte (1) and then the words
// one a line (LF) in code page 437, compressed in zlib's format. The words travel in the
// fragment, which no browser sends to a server, and nothing here makes a request.
/* global Module, qrcode */
'use strict';

(function () {
  const controls = window.hangmanWords;
  const { miscFile, plural } = controls;
  const fragment = controls.wordsFragment;
  const version = 1;
  const lineEnd = 10;
  // A word file's record numbers are 16-bit signed values; a full list of words of 15
  // characters with their line ends is the most a link may unpack to.
  const mostRecords = 32767;
  const mostListBytes = mostRecords * (controls.recordLength + 1);
  // QR codes: error correction level M, so that a code seen on a screen across a room may
  // lose some modules to glare and still be read, and the light margin of four modules
  // that a reader needs.
  const qrLevel = 'M';
  const qrMargin = 4;
  const alphabet = /^[A-Za-z0-9_-]*$/;

  const sharePanel = document.getElementById('share-panel');
  const shareLink = document.getElementById('share-link');
  const shareQr = document.getElementById('share-qr');
  const shareSaid = document.getElementById('share-said');
  const shared = document.getElementById('shared-words');

  // Why the link was refused, said as the tool says it (words/wordlink.cpp).
  const refusals = {
    characters: 'it holds characters that no link of words holds',
    cutShort: 'it is cut short',
    damaged: 'its words are damaged',
    tooMany: `it holds more words than ${miscFile} can: ${mostRecords} at most`,
    tooLong:
      `it is longer than any list that ${miscFile} can hold: ${mostListBytes} ` +
      'characters at most',
    version: (found) => `it is of version ${found}, and this game reads version ${version}`,
  };

  function element(tag, text, attributes = {}) {
    const made = document.createElement(tag);
    if (text !== undefined) made.textContent = text;
    Object.assign(made, attributes);
    return made;
  }

  function paragraph(...children) {
    const made = element('p');
    made.append(...children);
    return made;
  }

  function button(id, text, onClick) {
    return element('button', text, { id, type: 'button', onclick: onClick });
  }

  // The words of whole records, code-page-437 bytes each, without their trailing blanks.
  function wordsOfRecords(bytes) {
    const found = [];
    for (let at = 0; at + controls.recordLength <= bytes.length; at += controls.recordLength) {
      let end = at + controls.recordLength;
      while (end > at && bytes[end - 1] === 32) --end;
      found.push(bytes.subarray(at, end));
    }
    return found;
  }

  function base64url(bytes) {
    let binary = '';
    for (let at = 0; at < bytes.length; at += 0x8000) {
      binary += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
    }
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  async function compressed(bytes) {
    const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  // The bytes of a zlib stream, or why they cannot be had: data that ends before the
  // stream does is cut short (the inflater's flush fails); any other fault, a wrong
  // checksum among them, fails as the data goes in. The stream goes in a few bytes at a
  // time, and the unpacking stops as soon as it has unpacked more than a full list, so
  // that a link of a few megabytes made to unpack to gigabytes takes a moment and no
  // memory: deflate unpacks a byte to at most 1032.
  async function inflated(stream) {
    const pieceLength = 512;
    const inflater = new DecompressionStream('deflate');
    const writer = inflater.writable.getWriter();
    const reader = inflater.readable.getReader();
    const chunks = [];
    let length = 0;
    let tooLong = false;
    const reading = (async () => {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) return;
        length += value.length;
        if (length > mostListBytes) {
          tooLong = true;
          await reader.cancel();
          return;
        }
        chunks.push(value);
      }
    })();
    let closing = false;
    try {
      for (let at = 0; at < stream.length && !tooLong; at += pieceLength) {
        await writer.write(stream.subarray(at, at + pieceLength));
      }
      closing = true;
      if (!tooLong) await writer.close();
      await reading;
    } catch (error) {
      reading.catch(() => {});
      if (!tooLong) return { refusal: closing ? refusals.cutShort : refusals.damaged };
    }
    // Cancelled reading fails the writing too.
    if (tooLong) {
      writer.abort().catch(() => {});
      return { refusal: refusals.tooLong };
    }
    const bytes = new Uint8Array(length);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return { bytes };
  }

  // The code-page-437 bytes of a link's words, or why the link is refused.
  async function unpacked(text) {
    if (!alphabet.test(text)) return { refusal: refusals.characters };
    if (text.length % 4 === 1 || text.length === 0) return { refusal: refusals.cutShort };
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    // A loop, as Uint8Array.from's mapping takes a third of a second for a long link.
    const payload = new Uint8Array(binary.length);
    for (let at = 0; at < binary.length; ++at) payload[at] = binary.charCodeAt(at);
    if (payload[0] !== version) return { refusal: refusals.version(payload[0]) };
    return inflated(payload.subarray(1));
  }

  // The UTF-8 text of code-page-437 bytes, as the game's code reads them.
  function textOfCp437(bytes) {
    const pointer = Module._malloc(bytes.length + 1);
    try {
      Module.HEAPU8.set(bytes, pointer);
      const answer = Module._hangman_utf8_from_cp437(pointer, bytes.length) >> 2;
      const [text, length] = Module.HEAP32.subarray(answer, answer + 2);
      return new TextDecoder().decode(Module.HEAPU8.subarray(text, text + length));
    } finally {
      Module._free(pointer);
    }
  }

  function gameStarted() {
    if (Module.hangmanStorage) return Promise.resolve();
    return new Promise((started) => {
      document.addEventListener('hangman-started', started, { once: true });
    });
  }

  // Making a link --------------------------------------------------------------------------

  // The QR code of the text on the canvas, as large as the panel leaves room for, at a whole
  // number of screen pixels a module; false when the text is longer than a QR code holds.
  function drawQr(text) {
    let qr;
    try {
      qr = qrcode(0, qrLevel);
      qr.addData(text, 'Byte');
      qr.make();
    } catch (error) {
      // The encoder throws its own faults, "code length overflow" among them, as strings.
      if (typeof error !== 'string') throw error;
      return false;
    }
    const modules = qr.getModuleCount();
    const side = modules + 2 * qrMargin;
    const density = window.devicePixelRatio || 1;
    const room = Math.min(shareQr.parentElement.clientWidth, shareQr.parentElement.clientHeight);
    const scale = Math.max(1, Math.floor((room * density) / side));
    shareQr.width = shareQr.height = side * scale;
    shareQr.style.width = shareQr.style.height = (side * scale) / density + 'px';
    shareQr.dataset.version = (modules - 17) / 4;
    shareQr.dataset.modules = modules;
    const context = shareQr.getContext('2d');
    context.fillStyle = '#fff';
    context.fillRect(0, 0, shareQr.width, shareQr.height);
    context.fillStyle = '#000';
    for (let row = 0; row < modules; ++row) {
      for (let column = 0; column < modules; ++column) {
        if (qr.isDark(row, column)) {
          context.fillRect((column + qrMargin) * scale, (row + qrMargin) * scale, scale, scale);
        }
      }
    }
    return true;
  }

  async function shareWords() {
    const stored = (await controls.storage().read(miscFile)) || new Uint8Array(0);
    const held = wordsOfRecords(stored);
    sharePanel.hidden = false;
    shareLink.value = '';
    shareQr.hidden = true;
    if (held.length === 0) {
      shareSaid.textContent =
        `${miscFile} holds no words yet: add some with the Misc ` +
        "game's word list editor or from a text file first.";
      return;
    }
    const list = new Uint8Array(held.reduce((sum, word) => sum + word.length + 1, -1));
    let at = 0;
    held.forEach((word, index) => {
      if (index > 0) list[at++] = lineEnd;
      list.set(word, at);
      at += word.length;
    });
    const packed = await compressed(list);
    const payload = new Uint8Array(packed.length + 1);
    payload[0] = version;
    payload.set(packed, 1);
    const link = location.href.split('#')[0] + fragment + base64url(payload);
    await controls.loadScript('qrcode.js');
    shareLink.value = link;
    shareSaid.textContent =
      `The link of the ${plural(held.length, 'word', 'words')} of ` +
      `${miscFile}: open it on another device to add them there.`;
    shareQr.hidden = false;
    if (!drawQr(link)) {
      shareQr.hidden = true;
      shareSaid.textContent +=
        ` It is too long for a QR code (${link.length} characters): ` + 'send the link itself.';
    }
  }

  async function shareWordsSaid() {
    try {
      await shareWords();
    } catch (error) {
      sharePanel.hidden = false;
      shareSaid.textContent = `No link made: ${error.message || error.name}.`;
    }
  }

  window.addEventListener('resize', () => {
    if (!sharePanel.hidden && !shareQr.hidden) drawQr(shareLink.value);
  });

  document.getElementById('share-copy').addEventListener('click', async () => {
    if (!shareLink.value) return;
    try {
      await navigator.clipboard.writeText(shareLink.value);
    } catch (error) {
      shareLink.select();
      document.execCommand('copy');
    }
    shareSaid.textContent = 'The link is copied.';
  });

  document.getElementById('share-close').addEventListener('click', () => {
    sharePanel.hidden = true;
  });

  // Opening a link -------------------------------------------------------------------------

  function closeShared() {
    shared.hidden = true;
    shared.replaceChildren();
  }

  function showShared(...children) {
    shared.replaceChildren(element('h2', 'Words from a link'), ...children);
    shared.hidden = false;
  }

  function refuse(sentence) {
    showShared(
      element('p', sentence, { className: 'shared-refusal' }),
      paragraph(button('shared-cancel', 'Close', closeShared)),
    );
  }

  function refuseLink(reason) {
    refuse(`This link of words is refused: ${reason}. Nothing was changed.`);
  }

  // A titled list: of words side by side, or of refusals one a line; of words the first
  // `mostWordsShown` and how many more, so that a long link's panel stays small.
  const mostWordsShown = 40;
  function section(title, items, className) {
    if (items.length === 0) return [];
    const list = element('ul', undefined, { className });
    const shown = className === 'shared-list' ? items.slice(0, mostWordsShown) : items;
    list.append(...shown.map((item) => element('li', item)));
    if (shown.length < items.length)
      list.append(element('li', `and ${items.length - shown.length} more`));
    return [element('h3', title), list];
  }

  // Runs `work` on the stored MISC.dat under its lock, as the editor writes it.
  async function underLock(work) {
    const files = controls.storage();
    await files.lock(miscFile);
    try {
      await work(files);
    } finally {
      files.unlock(miscFile);
    }
  }

  async function replaceWith(text) {
    await underLock(async (files) => {
      const fresh = controls.judgeLines(text, new Uint8Array(0));
      await files.write(miscFile, fresh.records);
      const unlisted = fresh.refused - fresh.refusals.length;
      controls.say([
        `${miscFile} now holds the ${plural(fresh.added, 'word', 'words')} of the link.`,
        ...fresh.refusals.map(([line, why]) => `Line ${line}: ${why}.`),
        ...(unlisted > 0 ? [`${plural(unlisted, 'more line', 'more lines')} refused.`] : []),
      ]);
    });
  }

  // Runs an action of the panel: the panel closes once it went through, or says why not.
  async function act(what, action) {
    try {
      await action();
      closeShared();
    } catch (error) {
      shared.append(
        element('p', `${what}: ${error.message || error.name}.`, { className: 'shared-refusal' }),
      );
    }
  }

  // The words of the link against those MISC.dat holds, and the choices.
  async function preview(text) {
    const lines = text.split('\n');
    const count = lines.filter((line) => /[^ \r]/.test(line)).length;
    if (count > mostRecords) return refuseLink(refusals.tooMany);

    const stored = (await controls.storage().read(miscFile)) || new Uint8Array(0);
    const list = stored.slice(0, stored.length - (stored.length % controls.recordLength));
    const held = new Set(wordsOfRecords(list).map(textOfCp437));
    const addition = controls.judgeLines(text, list);
    const fresh = controls.judgeLines(text, new Uint8Array(0));
    const toAdd = wordsOfRecords(addition.records).map(textOfCp437);
    // A line whose word MISC.dat holds is refused, for that if for nothing else.
    const wordOf = (line) => line.replace(/\r$/, '').replace(/^ +| +$/g, '');
    const heldLines = lines.filter((line) => held.has(wordOf(line)));
    const already = [...new Set(heldLines.map(wordOf))];
    const refusedCount = addition.refused - heldLines.length;
    const refused = addition.refusals
      .filter(([line]) => !held.has(wordOf(lines[line - 1])))
      .map(([line, why]) => `Line ${line}: ${why}.`);
    // The game's code lists the first refusals only.
    if (refusedCount > refused.length) {
      refused.push(`${plural(refusedCount - refused.length, 'more line', 'more lines')} refused.`);
    }

    const choices = paragraph();
    if (addition.added > 0) {
      choices.append(
        button('shared-add', `Add the ${plural(addition.added, 'word', 'words')}`, () =>
          act('No words added', () => controls.loadWords(text)),
        ),
      );
    }
    if (fresh.added > 0) {
      choices.append(
        button('shared-replace', `Replace ${miscFile} with this list`, () =>
          confirmReplace(text, list),
        ),
      );
    }
    choices.append(button('shared-cancel', 'Not now', closeShared));
    showShared(
      element(
        'p',
        `The link holds ${plural(count, 'word', 'words')}: ${addition.added} to ` +
          `add to ${miscFile}, ${already.length} it holds already, ` +
          `${refusedCount} refused.`,
      ),
      ...section('To add', toAdd, 'shared-list'),
      ...section('Refused', refused, 'shared-refusals'),
      ...section(`Already in ${miscFile}`, already, 'shared-list'),
      choices,
    );
  }

  // Replace asks first, and offers to keep a copy of the words it throws away.
  function confirmReplace(text, list) {
    const count = list.length / controls.recordLength;
    if (count === 0) return act(`${miscFile} not replaced`, () => replaceWith(text));
    shared.querySelector('#shared-replace').disabled = true;
    shared.append(
      paragraph(
        `${miscFile} holds ${plural(count, 'word', 'words')} now, and replacing throws them away. ` +
          'Save them first to keep a copy. ',
        button('shared-save-old', `Save ${miscFile}`, controls.saveMisc),
        button('shared-replace-confirm', `Throw them away and replace ${miscFile}`, () =>
          act(`${miscFile} not replaced`, () => replaceWith(text)),
        ),
      ),
    );
  }

  async function openLink() {
    if (!location.hash.startsWith(fragment)) return;
    const text = location.hash.slice(fragment.length);
    // Read once: a reload does not ask again.
    history.replaceState(history.state, '', location.href.split('#')[0]);
    showShared(element('p', 'Reading the link...'));
    try {
      const opened = await unpacked(text);
      if (opened.refusal) return refuseLink(opened.refusal);
      await gameStarted();
      await preview(textOfCp437(opened.bytes));
    } catch (error) {
      refuse(`The link's words cannot be shown: ${error.message || error.name}.`);
    }
  }

  // What page.js calls, once it has loaded this script for a link to make or to open.
  window.hangmanShare = { shareWords: shareWordsSaid, openLink };
})();
