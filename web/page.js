// The page around the game: full screen, the word list controls for
// teachers and parents, and the service worker that keeps the site for use offline.
/* global hangmanFont, hangmanLaterScripts, hangmanStartAsked: writable */
'use strict';

var Module = {};

// The 16 rows of the glyph of a code-page-437 code (bit 7 the leftmost pixel), for the
// page's keys to wear the game's face from the start.
Module.hangmanGlyph = (function () {
  const font = Uint8Array.from(atob(hangmanFont), (character) => character.charCodeAt(0));
  return (code) => font.subarray((code & 255) * 16, (code & 255) * 16 + 16);
})();

(function () {
  const miscFile = 'MISC.dat';
  const recordLength = 15;
  const report = document.getElementById('word-report');

  document.getElementById('fullscreen').addEventListener('click', () => {
    if (Module.toggleFullscreen) Module.toggleFullscreen();
  });

  // Says each line as an item of the report, however many there are.
  function say(lines) {
    const items = document.createDocumentFragment();
    for (const line of lines) {
      const item = document.createElement('li');
      item.textContent = line;
      items.append(item);
    }
    report.replaceChildren(items);
  }

  function storage() {
    if (!Module.hangmanStorage) throw new Error('the game is still loading');
    return Module.hangmanStorage;
  }

  function plural(count, one, many) {
    return `${count} ${count === 1 ? one : many}`;
  }

  // What the lines of the text add to the list (the game's own rules, as the word tool
  // keeps them): the records to append, how many, how many lines were refused and the
  // first of them, each with why.
  function judgeLines(text, list) {
    const textBytes = new TextEncoder().encode(text);
    const textPointer = Module._malloc(textBytes.length + 1);
    const listPointer = Module._malloc(list.length + 1);
    try {
      Module.HEAPU8.set(textBytes, textPointer);
      Module.HEAPU8.set(list, listPointer);
      const answer =
        Module._hangman_judge_lines(textPointer, textBytes.length, listPointer, list.length) >> 2;
      const [records, recordsLength, added, refused, refusals] = Module.HEAP32.subarray(
        answer,
        answer + 5,
      );
      return {
        records: Module.HEAPU8.slice(records, records + recordsLength),
        added,
        refused,
        refusals: Module.UTF8ToString(refusals)
          .split('\n')
          .filter(Boolean)
          .map((line) => line.split('\t')),
      };
    } finally {
      Module._free(textPointer);
      Module._free(listPointer);
    }
  }

  // Appends the words of the text to the stored MISC.dat under its lock, as the editor
  // appends a word: after the last whole record, stored for good before it says so. What
  // it says is made before the words are stored, so that nothing fails after.
  async function loadWords(text) {
    const files = storage();
    await files.lock(miscFile);
    try {
      const stored = (await files.read(miscFile)) || new Uint8Array(0);
      const list = stored.subarray(0, stored.length - (stored.length % recordLength));
      const addition = judgeLines(text, list);
      const unlisted = addition.refused - addition.refusals.length;
      const lines = [
        `${plural(addition.added, 'word', 'words')} added to ${miscFile}` +
          (addition.refused > 0 ? `, ${plural(addition.refused, 'line', 'lines')} refused.` : '.'),
        ...addition.refusals.map(([line, why]) => `Line ${line}: ${why}.`),
      ];
      if (unlisted > 0) lines.push(`${plural(unlisted, 'more line', 'more lines')} refused.`);
      if (addition.added > 0) {
        const longer = new Uint8Array(list.length + addition.records.length);
        longer.set(list);
        longer.set(addition.records, list.length);
        await files.write(miscFile, longer);
      }
      say(lines);
    } finally {
      files.unlock(miscFile);
    }
  }

  // Offers a file that the storage held in a form no file has for download, where the
  // storage moved it aside (console/browser/browser.js); said once for each such file.
  document.addEventListener('hangman-damaged-file', (event) => {
    const { name, aside, contents } = event.detail;
    const note = document.createElement('p');
    note.className = 'damaged-file';
    const save = document.createElement('button');
    save.type = 'button';
    save.textContent = `Save ${aside}`;
    save.addEventListener('click', () => {
      download(contentsAsBlob(contents), aside);
    });
    note.append(
      `The stored ${name} was damaged: it held no words that the game can read, ` +
        `so the game goes on with an empty ${name}. What it held is kept: `,
      save,
    );
    report.before(note);
  });

  // The contents of a damaged file as something to save: text as text, anything else as
  // JSON where it has a JSON form.
  function contentsAsBlob(contents) {
    if (contents instanceof Blob) return contents;
    if (typeof contents === 'string') return new Blob([contents]);
    try {
      return new Blob([JSON.stringify(contents)]);
    } catch (error) {
      return new Blob([String(contents)]);
    }
  }

  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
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
  async function saveMisc() {
    try {
      const bytes = (await storage().read(miscFile)) || new Uint8Array(0);
      download(new Blob([bytes], { type: 'application/octet-stream' }), miscFile);
    } catch (error) {
      say([`${miscFile} not saved: ${error.message || error.name}.`]);
    }
  }
  document.getElementById('save-misc').addEventListener('click', saveMisc);

  // Where the browser may clear the words (Safari, after seven days unvisited, unless the
  // page is on the home screen or its storage is kept for good), the page offers once, when
  // MISC.dat first holds words, to keep them in a file or a link.
  const keepOffered = 'hangman-keep-offered';
  async function offerToKeep(event) {
    if (event.detail.name !== miscFile || event.detail.size === 0) return;
    try {
      if (localStorage.getItem(keepOffered)) return;
      localStorage.setItem(keepOffered, '1');
    } catch (error) {
      return;
    }
    const installed =
      matchMedia('(display-mode: standalone)').matches || navigator.standalone === true;
    const kept =
      navigator.storage && navigator.storage.persisted && (await navigator.storage.persisted());
    if (installed || kept) return;
    const offer = document.createElement('p');
    offer.id = 'keep-offer';
    offer.append(
      'This browser may clear the words if the game is not played for some days. ' +
        'To keep them, save MISC.dat or share them as a link. ',
    );
    for (const [label, target] of [
      ['Save MISC.dat', 'save-misc'],
      ['Share as a link', 'share-words'],
    ]) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.addEventListener('click', () => document.getElementById(target).click());
      offer.append(button, ' ');
    }
    report.after(offer);
  }
  document.addEventListener('hangman-stored', offerToKeep);

  // Scripts that only some visits need, each loaded the first time it is: served, this
  // build's copy alone (by an address of its own, its digest checked), as a new build may
  // be on the server by then; opened as files, where no digest can be checked, as it is.
  const scripts = {};
  function loadScript(name) {
    scripts[name] =
      scripts[name] ||
      new Promise((loaded, failed) => {
        const script = document.createElement('script');
        if (location.protocol === 'file:') {
          script.src = name;
        } else {
          Object.assign(script, hangmanLaterScripts[name]);
        }
        script.onload = loaded;
        script.onerror = () => {
          delete scripts[name];
          failed(new Error(`${name} did not load`));
        };
        document.head.append(script);
      });
    return scripts[name];
  }

  // What the links of word lists (share.js) take in turn.
  const wordsFragment = '#words=';
  window.hangmanWords = {
    miscFile,
    recordLength,
    plural,
    say,
    storage,
    judgeLines,
    loadWords,
    saveMisc,
    loadScript,
    wordsFragment,
  };

  // The links of word lists load when one is made, or the page is opened at one.
  function withLinks(use) {
    loadScript('share.js').then(
      () => use(window.hangmanShare),
      (error) => say([`No link made or read: ${error.message}.`]),
    );
  }
  document.getElementById('share-words').addEventListener('click', () => {
    withLinks((links) => links.shareWords());
  });
  function openLink() {
    if (location.hash.startsWith(wordsFragment)) withLinks((links) => links.openLink());
  }
  window.addEventListener('hashchange', openLink);
  openLink();

  // The worker could not keep the site for offline play: said once.
  let notKeptSaid = false;
  function sayNotKept(event) {
    if (!event.data || !event.data.notKept || notKeptSaid) return;
    notKeptSaid = true;
    const note = document.createElement('p');
    note.className = 'not-kept';
    note.textContent =
      `The game cannot be kept for playing offline: ${event.data.notKept}. ` +
      'It plays while online, and the words you add are kept.';
    report.before(note);
  }

  // The service worker that keeps the site, the icon and the app's manifest come once the
  // first picture is up (and painted), so that they take nothing from the start; the icon
  // and the manifest once the worker keeps them, so that they come from it.
  document.addEventListener(
    'hangman-shown',
    () =>
      requestAnimationFrame(() =>
        setTimeout(async () => {
          try {
            if (!('serviceWorker' in navigator)) throw new Error('no service worker');
            navigator.serviceWorker.addEventListener('message', sayNotKept);
            navigator.serviceWorker.startMessages();
            await navigator.serviceWorker.register('sw.js');
            await navigator.serviceWorker.ready;
            if (!navigator.serviceWorker.controller) {
              await new Promise((claimed) =>
                navigator.serviceWorker.addEventListener('controllerchange', claimed, {
                  once: true,
                }),
              );
            }
            // Files the browser threw away are kept again.
            navigator.serviceWorker.controller.postMessage('keep');
            // A new build waits while a page of this one is open (sw.js). Alone and still at the
            // start picture, this page lets it take over and loads again, as nothing is lost yet.
            const atStart = () =>
              !hangmanStartAsked && document.getElementById('stage').dataset.state === 'start';
            const takeOver = (worker) => {
              if (!atStart()) return;
              navigator.serviceWorker.addEventListener(
                'controllerchange',
                () => {
                  if (atStart()) location.reload();
                },
                { once: true },
              );
              worker.postMessage('take over');
            };
            const registration = await navigator.serviceWorker.getRegistration();
            if (registration.waiting) takeOver(registration.waiting);
            registration.addEventListener('updatefound', () => {
              const worker = registration.installing;
              worker.addEventListener('statechange', () => {
                if (worker.state === 'installed') takeOver(worker);
              });
            });
          } catch (error) {
            // Opened as files, or where the worker cannot be had: the page plays without.
          }
          document.querySelector('link[rel="icon"]').href = 'icon-192.png';
          if (location.protocol === 'file:') return;
          document.head.append(
            Object.assign(document.createElement('link'), {
              rel: 'manifest',
              href: 'manifest.webmanifest',
            }),
          );
        }),
      ),
    { once: true },
  );
})();
