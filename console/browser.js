// The page side of the console in a web browser (console/browser.cpp): the canvas, the keys,
// the waits, WebAudio and the browser's storage. The page's own controls reach the storage
// through Module.hangmanStorage.

mergeInto(LibraryManager.library, {
  $hangmanPage: {
    context: null,
    image: null,
    imageMemory: null,
    keys: [],
    wake: null,
    audio: null,
    stopping: false,
    lastAudioMs: -Infinity,
    startingMs: -Infinity,

    // Scan codes of the PC keyboard by the key's place (KeyboardEvent.code).
    letterScanCodes: [30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44],
    scanCodes: {
      F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
      F11: 133, F12: 134, Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75,
      ArrowRight: 77, End: 79, ArrowDown: 80, PageDown: 81, Insert: 82, Delete: 83,
    },
    // The keypad's keys are cursor keys while Num Lock is off.
    keypadScanCodes: {
      Numpad7: 71, Numpad8: 72, Numpad9: 73, Numpad4: 75, Numpad6: 77, Numpad1: 79,
      Numpad2: 80, Numpad3: 81, Numpad0: 82, NumpadDecimal: 83,
    },
    controlBytes: { Enter: 13, NumpadEnter: 13, Escape: 27, Backspace: 8, Tab: 9 },
    // The keys whose default the browser gives up: the game's own. Reload, close and zoom
    // stay the browser's.
    gameKeys: ['Backspace', 'Tab', 'Enter', 'NumpadEnter', 'Escape', 'ArrowUp',
                       'ArrowDown', 'ArrowLeft', 'ArrowRight', 'F1', 'F2', 'F3', 'F4', 'F5',
                       'F6', 'F7', 'F8', 'F9', 'F10'],

    push: function(kind, value) {
      hangmanPage.keys.push([kind, value]);
      if (hangmanPage.wake) hangmanPage.wake();
    },

    // One keydown as keys of the game: 1 a character, 2 a control byte, 3 a scan code.
    onKeyDown: function(event) {
      if (event.target instanceof HTMLInputElement) return;
      hangmanPage.startAudio();
      if (event.metaKey) return;
      // AltGr types the layout's characters; the left Alt is the game's Alt.
      const altGraph = event.getModifierState('AltGraph');
      const ctrl = event.ctrlKey && !altGraph;
      const alt = event.altKey && !altGraph;
      const code = event.code;
      const enter = code === 'Enter' || code === 'NumpadEnter';
      if (alt && enter) {
        event.preventDefault();
        hangmanPage.toggleFullscreen();
        return;
      }
      if (hangmanPage.gameKeys.includes(code)) event.preventDefault();
      if (alt) {
        const letter = /^Key([A-Z])$/.exec(code);
        if (!ctrl && letter) hangmanPage.push(3, hangmanPage.letterScanCodes[letter[1].charCodeAt(0) - 65]);
        return;
      }
      if (code in hangmanPage.controlBytes) return hangmanPage.push(2, hangmanPage.controlBytes[code]);
      let scanCode = hangmanPage.scanCodes[code];
      if (!scanCode && event.key.length > 1) scanCode = hangmanPage.keypadScanCodes[code];
      if (scanCode) return hangmanPage.push(3, scanCode);
      if (ctrl) {
        const key = event.key.toLowerCase();
        if (key.length === 1 && key >= 'a' && key <= 'z') hangmanPage.push(2, key.charCodeAt(0) - 96);
        else if ('[\\]'.includes(key) && key.length === 1) hangmanPage.push(2, 27 + '[\\]'.indexOf(key));
        return;
      }
      const characters = Array.from(event.key);
      if (characters.length === 1) hangmanPage.push(1, characters[0].codePointAt(0));
    },

    toggleFullscreen: function() {
      if (document.fullscreenElement) document.exitFullscreen();
      else document.getElementById('stage').requestFullscreen().catch(() => {});
    },

    // Browsers start sound only on the player's gesture: the first key or click.
    startAudio: function() {
      if (hangmanPage.audio) return;
      const AudioContext = window.AudioContext || window.webkitAudioContext;
      if (!AudioContext) return;
      try {
        hangmanPage.audio = new AudioContext({ sampleRate: 48000 });
      } catch (error) {
        return;
      }
      const audio = hangmanPage.audio;
      const processor = audio.createScriptProcessor(1024, 0, 1);
      processor.onaudioprocess = (event) => {
        const out = event.outputBuffer.getChannelData(0);
        const at = _hangman_render_audio(out.length) >> 2;
        out.set(HEAPF32.subarray(at, at + out.length));
        hangmanPage.lastAudioMs = performance.now();
        // Playing silence costs the page a few percent of a core: the device stops until
        // the next sound.
        if (_hangman_audio_idle() && audio.state === 'running' && !hangmanPage.stopping) {
          hangmanPage.stopping = true;
          audio.suspend().catch(() => {}).then(() => { hangmanPage.stopping = false; });
        }
      };
      processor.connect(audio.destination);
      hangmanPage.resumeAudio();
    },

    // A resume asked while the device is stopping follows the stop.
    resumeAudio: function() {
      const audio = hangmanPage.audio;
      if (!audio || audio.state === 'closed') return;
      if (audio.state === 'running' && !hangmanPage.stopping) return;
      hangmanPage.startingMs = performance.now();
      audio.resume().catch(() => {});
    },
  },

  $hangmanStorage__deps: ['$FS'],
  $hangmanStorage: {
    database: null,
    held: {},

    // The database of stored files: file name to contents.
    open: function() {
      if (!hangmanStorage.database) {
        hangmanStorage.database = new Promise((resolve, reject) => {
          const request = indexedDB.open('hangman', 1);
          request.onupgradeneeded = () => request.result.createObjectStore('files');
          request.onsuccess = () => resolve(request.result);
          request.onerror = () => reject(request.error);
        });
        hangmanStorage.database.catch(() => { hangmanStorage.database = null; });
      }
      return hangmanStorage.database;
    },

    // The stored contents of a file (a Uint8Array), or undefined.
    read: async function(name) {
      const database = await hangmanStorage.open();
      return new Promise((resolve, reject) => {
        const transaction = database.transaction('files', 'readonly');
        const request = transaction.objectStore('files').get(name);
        transaction.oncomplete = () => resolve(request.result);
        transaction.onabort = transaction.onerror = () => reject(transaction.error);
      });
    },

    // Stores the contents; resolves once they are on the disk.
    write: async function(name, bytes) {
      if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
      const database = await hangmanStorage.open();
      return new Promise((resolve, reject) => {
        const transaction = database.transaction('files', 'readwrite', { durability: 'strict' });
        transaction.objectStore('files').put(bytes, name);
        transaction.oncomplete = () => resolve();
        transaction.onabort = transaction.onerror = () => reject(transaction.error);
      });
    },

    // 1 when the storage is full, 2 when there is none to be had.
    refusal: function(error) {
      return error && error.name === 'QuotaExceededError' ? 1 : 2;
    },

    // Takes the file's lock, shared with every other page of the game, and resolves when it
    // is held; it is held until unlock. Without Web Locks only this page holds it.
    lock: function(name) {
      return new Promise((granted, refused) => {
        if (!navigator.locks) return granted();
        navigator.locks.request('hangman ' + name, () => new Promise((release) => {
          hangmanStorage.held[name] = release;
          granted();
        })).catch(refused);
      });
    },

    unlock: function(name) {
      const release = hangmanStorage.held[name];
      delete hangmanStorage.held[name];
      if (release) release();
    },

    // Copies the stored contents over the file of the working directory.
    load: async function(name) {
      const bytes = await hangmanStorage.read(name);
      if (bytes) FS.writeFile(name, bytes);
    },

    // Does `work` on the file: 0 when it went through; otherwise lets go of the file's lock
    // and answers the refusal.
    attempt: async function(name, work) {
      try {
        await work();
        return 0;
      } catch (error) {
        hangmanStorage.unlock(name);
        return hangmanStorage.refusal(error);
      }
    },
  },

  hangman_open_page__deps: ['$hangmanPage', '$hangmanStorage'],
  hangman_open_page: function(title) {
    document.title = UTF8ToString(title);
    hangmanPage.context = document.getElementById('screen').getContext('2d', { alpha: false });
    document.addEventListener('keydown', hangmanPage.onKeyDown);
    document.addEventListener('pointerdown', hangmanPage.startAudio);
    Module.hangmanStorage = hangmanStorage;
    Module.toggleFullscreen = hangmanPage.toggleFullscreen;
  },

  hangman_present__deps: ['$hangmanPage'],
  hangman_present: function(pixels, left, top, right, bottom) {
    if (hangmanPage.imageMemory !== HEAPU8.buffer) {
      hangmanPage.imageMemory = HEAPU8.buffer;
      hangmanPage.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, 640 * 480 * 4), 640, 480);
    }
    hangmanPage.context.putImageData(hangmanPage.image, 0, 0, left, top, right - left, bottom - top);
  },

  hangman_next_key__deps: ['$hangmanPage'],
  hangman_next_key: function(value) {
    const key = hangmanPage.keys.shift();
    if (!key) return 0;
    HEAP32[value >> 2] = key[1];
    return key[0];
  },

  hangman_wait__deps: ['$hangmanPage'],
  hangman_wait: function(milliseconds) {
    return Asyncify.handleSleep((wakeUp) => {
      let timer = null;
      hangmanPage.wake = () => {
        hangmanPage.wake = null;
        if (timer !== null) clearTimeout(timer);
        wakeUp();
      };
      if (hangmanPage.keys.length) setTimeout(hangmanPage.wake, 0);
      else if (milliseconds >= 0) timer = setTimeout(hangmanPage.wake, milliseconds);
    });
  },

  hangman_audio_state__deps: ['$hangmanPage'],
  hangman_audio_state: function() {
    const audio = hangmanPage.audio;
    const now = performance.now();
    // A device that stopped asking for samples is as good as stopped; one that does not
    // start within a moment is left to start when it will.
    if (audio && audio.state === 'running' && now - hangmanPage.lastAudioMs < 250) return 1;
    return audio && audio.state !== 'closed' && now - hangmanPage.startingMs < 150 ? 2 : 0;
  },

  hangman_resume_audio__deps: ['$hangmanPage'],
  hangman_resume_audio: function() {
    hangmanPage.resumeAudio();
  },

  // A plain load finds nothing stored where there is no storage: the supplied word files
  // need none. Locking and storing say so instead.
  hangman_load_file__deps: ['$hangmanStorage'],
  hangman_load_file: function(name) {
    return Asyncify.handleAsync(async () => {
      try {
        await hangmanStorage.load(UTF8ToString(name));
      } catch (error) {
        // Nothing to be had is nothing stored.
      }
      return 0;
    });
  },

  hangman_lock_file__deps: ['$hangmanStorage'],
  hangman_lock_file: function(name) {
    const file = UTF8ToString(name);
    return Asyncify.handleAsync(() => hangmanStorage.attempt(file, async () => {
      await hangmanStorage.lock(file);
      await hangmanStorage.load(file);
    }));
  },

  hangman_unlock_file__deps: ['$hangmanStorage'],
  hangman_unlock_file: function(name) {
    hangmanStorage.unlock(UTF8ToString(name));
  },

  hangman_store_file__deps: ['$hangmanStorage'],
  hangman_store_file: function(name) {
    const file = UTF8ToString(name);
    return Asyncify.handleAsync(() =>
      hangmanStorage.attempt(file, () => hangmanStorage.write(file, FS.readFile(file))));
  },

  hangman_program_ended__deps: ['$hangmanStorage'],
  hangman_program_ended: function(status) {
    Object.keys(hangmanStorage.held).forEach(hangmanStorage.unlock);
    document.dispatchEvent(new CustomEvent('hangman-ended', { detail: status }));
  },
});
