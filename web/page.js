// The page around the game: the canvas's scale, full screen, the word list controls for
// teachers and parents, and the service worker that keeps the site for use offline.
'use strict';

var Module = {};

(function () {
  const miscFile = 'MISC.dat';
  const recordLength = 15;
  const stage = document.getElementById('stage');
  const screen = document.getElementById('screen');
  const report = document.getElementById('word-report');

  // The largest whole number of screen pixels a picture pixel fits, at least one.
  function fit() {
    const density = window.devicePixelRatio || 1;
    const factor = Math.max(1, Math.floor(Math.min(stage.clientWidth * density / screen.width,
                                                   stage.clientHeight * density / screen.height)));
    screen.style.width = screen.width * factor / density + 'px';
    screen.style.height = screen.height * factor / density + 'px';
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  document.getElementById('fullscreen').addEventListener('click', (event) => {
    event.currentTarget.blur();
    if (Module.toggleFullscreen) Module.toggleFullscreen();
  });

  document.addEventListener('hangman-ended', () => {
    document.getElementById('help').textContent =
      'The game has ended. Reload the page to play again.';
  });

  function say(lines) {
    report.replaceChildren(...lines.map((line) => {
      const item = document.createElement('li');
      item.textContent = line;
      return item;
    }));
  }

  function storage() {
    if (!Module.hangmanStorage) throw new Error('the game is still loading');
    return Module.hangmanStorage;
  }

  // What the lines of the text add to the list (the game's own rules, as the word tool
  // keeps them): the records to append, how many, and each refused line with why.
  function judgeLines(text, list) {
    const textBytes = new TextEncoder().encode(text);
    const textPointer = Module._malloc(textBytes.length + 1);
    const listPointer = Module._malloc(list.length + 1);
    try {
      Module.HEAPU8.set(textBytes, textPointer);
      Module.HEAPU8.set(list, listPointer);
      const answer = Module._hangman_judge_lines(textPointer, textBytes.length, listPointer,
                                                 list.length) >> 2;
      const [records, recordsLength, added, refusals] = Module.HEAP32.subarray(answer, answer + 4);
      return {
        records: Module.HEAPU8.slice(records, records + recordsLength),
        added,
        refusals: Module.UTF8ToString(refusals).split('\n').filter(Boolean)
          .map((line) => line.split('\t')),
      };
    } finally {
      Module._free(textPointer);
      Module._free(listPointer);
    }
  }

  // Appends the words of the text to the stored MISC.dat under its lock, as the editor
  // appends a word: after the last whole record, stored for good before it says so.
  async function loadWords(text) {
    const files = storage();
    await files.lock(miscFile);
    try {
      const stored = (await files.read(miscFile)) || new Uint8Array(0);
      const list = stored.slice(0, stored.length - stored.length % recordLength);
      const addition = judgeLines(text, list);
      if (addition.added > 0) {
        const longer = new Uint8Array(list.length + addition.records.length);
        longer.set(list);
        longer.set(addition.records, list.length);
        await files.write(miscFile, longer);
      }
      say([`${addition.added} word${addition.added === 1 ? '' : 's'} added to ${miscFile}.`,
           ...addition.refusals.map(([line, why]) => `Line ${line}: ${why}.`)]);
    } finally {
      files.unlock(miscFile);
    }
  }

  const loader = document.getElementById('load-words');
  loader.addEventListener('change', async () => {
    const file = loader.files[0];
    loader.blur();
    if (!file) return;
    try {
      await loadWords(await file.text());
    } catch (error) {
      say([`No words added: ${error.message || error.name}.`]);
    }
    loader.value = '';
  });

  // MISC.dat as it is stored, to move to another browser or into the desktop game.
  document.getElementById('save-misc').addEventListener('click', async (event) => {
    event.currentTarget.blur();
    try {
      const bytes = (await storage().read(miscFile)) || new Uint8Array(0);
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      link.download = miscFile;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    } catch (error) {
      say([`${miscFile} not saved: ${error.message || error.name}.`]);
    }
  });

  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
})();
