// The page side of the console in a web browser (console/browser/browser.cpp): the canvas, the keys,
// the waits, WebAudio and the browser's storage. The page's own controls reach the storage
// through Module.hangmanStorage, and hear of the screen's text through 'hangman-text' events.

mergeInto(LibraryManager.library, {
  $hangmanPage: {
    context: null,
    // The characters shown, a string of 80 a row, as the program last handed them over.
    textRows: Array(30).fill(' '.repeat(80)),
    image: null,
    imageMemory: null,
    keyText: 0,
    wake: null,
    audio: null,
    // The sample rate that the program asks of WebAudio (hangman_open_page).
    audioRate: 0,
    stopping: false,
    lastAudioMs: -Infinity,
    audioPlayed: false,
    startingMs: -Infinity,
    // A resume asked and not answered yet: asking again would start the allowance afresh.
    resuming: false,
    // Set when the device did not start within the allowance: until it plays, the clock no
    // longer holds for it, so that a device that never starts costs the game nothing more.
    startFailed: false,
    // How long the clock holds for a device that is starting: the first time (Firefox takes
    // up to 2 s to open its stream), and again after it stopped for want of sound.
    firstStartMs: 3000,
    restartMs: 150,
    shown: false,

    // console::Key (console/keymap.h) by value: the event.code of each key it tells apart.
    // Letter and Function are told by the key's letter and F1 to F12.
    keyCodes: [
      null,
      'Letter',
      'Enter',
      'NumpadEnter',
      'Escape',
      'Backspace',
      'Tab',
      'Function',
      'Home',
      'ArrowUp',
      'PageUp',
      'ArrowLeft',
      'ArrowRight',
      'End',
      'ArrowDown',
      'PageDown',
      'Insert',
      'Delete',
      'Numpad0',
      'Numpad1',
      'Numpad2',
      'Numpad3',
      'Numpad4',
      'Numpad5',
      'Numpad6',
      'Numpad7',
      'Numpad8',
      'Numpad9',
      'NumpadDecimal',
      'BracketLeft',
      'Backslash',
      'BracketRight',
      'PrintScreen',
    ],
    // console::HostAction::ToggleFullscreen.
    toggleFullscreenAction: 1,
    // The keys whose default the browser gives up: the game's own. Reload, close and zoom
    // stay the browser's.
    gameKeys: [
      'Backspace',
      'Tab',
      'Enter',
      'NumpadEnter',
      'Escape',
      'ArrowUp',
      'ArrowDown',
      'ArrowLeft',
      'ArrowRight',
      'F1',
      'F2',
      'F3',
      'F4',
      'F5',
      'F6',
      'F7',
      'F8',
      'F9',
      'F10',
    ],

    // console::HostAction::ToggleSound.
    toggleSoundAction: 3,
    // Set while the program waits for the player to start it (hangman_wait_for_player):
    // 'start' at the start picture, 'ended' once it has ended; what starts it.
    holding: null,
    release: null,

    // One keydown handed to the console's translation of keys (console/browser/browser.cpp): those
    // typed while the canvas has the focus, or nothing has; the page's controls keep theirs
    // (the system keyboard's input hands its own on).
    onKeyDown: function (event) {
      if (event.target !== document.body && event.target !== hangmanPage.context.canvas) return;
      hangmanPage.keyEvent(event);
    },

    // A keydown given to the game: the page's, or one in the system keyboard's input.
    keyEvent: function (event) {
      if (!event.metaKey && hangmanPage.gameKeys.includes(event.code)) event.preventDefault();
      const action = hangmanPage.pressKey({
        code: event.code,
        key: event.key,
        shift: event.shiftKey,
        ctrl: event.ctrlKey,
        alt: event.altKey,
        meta: event.metaKey,
        altGraph: event.getModifierState('AltGraph'),
        numLock: event.getModifierState('NumLock'),
        capsLock: event.getModifierState('CapsLock'),
      });
      if (action === hangmanPage.toggleSoundAction) event.preventDefault();
    },

    // A key handed to the console's translation of keys (console/browser/browser.cpp): a keydown, or
    // a key of the page's own keyboard described as a keydown would be (code, key and the
    // modifiers, false when left out). At the start picture any key starts the program
    // instead. Returns the console::HostAction that the page carried out.
    pressKey: function (press) {
      hangmanPage.startAudio();
      if (hangmanPage.holding === 'start') {
        hangmanPage.startProgram();
        return 0;
      }
      const code = press.code || '';
      const key = press.key || '';
      // The key's letter as the layout names it.
      const letter = /^[a-z]$/i.test(key) ? key.toLowerCase() : '';
      const function_ = /^F([1-9]|1[0-2])$/.exec(code);
      const place = /^Key([A-Z])$/.exec(code);
      let which = Math.max(0, hangmanPage.keyCodes.indexOf(code));
      if (letter) which = hangmanPage.keyCodes.indexOf('Letter');
      if (function_) which = hangmanPage.keyCodes.indexOf('Function');
      // AltGr types the layout's characters; some systems report it as Ctrl and Alt as well.
      // The browser tells the right Alt from the left only as AltGr.
      const altGraph = !!press.altGraph;
      // The keypad types digits while Num Lock is on, and its key says so where the browser
      // has no Num Lock state to report (macOS).
      const numLock = code.startsWith('Numpad') ? key.length === 1 : !!press.numLock;
      const text = Array.from(key).length === 1 ? key : '';
      const action = hangmanPage.keyDown(
        which,
        letter ? letter.charCodeAt(0) : 0,
        function_ ? Number(function_[1]) : 0,
        place ? place[1].toLowerCase().charCodeAt(0) : 0,
        !!press.shift,
        !!press.ctrl && !altGraph,
        !!press.alt && !altGraph,
        altGraph,
        !!press.meta,
        numLock,
        !!press.capsLock,
        text,
      );
      if (action === hangmanPage.toggleFullscreenAction) hangmanPage.toggleFullscreen();
      if (action === hangmanPage.toggleSoundAction) hangmanPage.soundChanged();
      return action;
    },

    // Text typed without a key of its own (the system keyboard's input, an IME): each
    // character one key, through the same translation as the character of a key.
    typeText: function (text) {
      hangmanPage.startAudio();
      if (hangmanPage.holding === 'start') {
        hangmanPage.startProgram();
        return;
      }
      for (const character of Array.from(text)) {
        hangmanPage.keyDown(0, 0, 0, 0, false, false, false, false, false, false, false, character);
      }
    },

    keyDown: function (
      which,
      letter,
      function_,
      place,
      shift,
      ctrl,
      leftAlt,
      rightAlt,
      gui,
      numLock,
      capsLock,
      text,
    ) {
      if (!hangmanPage.keyText) hangmanPage.keyText = _malloc(8);
      stringToUTF8(text, hangmanPage.keyText, 8);
      const action = _hangman_key_down(
        which,
        letter,
        function_,
        place,
        shift,
        ctrl,
        leftAlt,
        rightAlt,
        gui,
        numLock,
        capsLock,
        hangmanPage.keyText,
      );
      if (hangmanPage.wake) hangmanPage.wake();
      return action;
    },

    // The player's gesture at the start picture or the offer to play again: the sound may
    // start now (iOS lets it only inside the gesture's handler), then the program runs.
    startProgram: function () {
      if (!hangmanPage.release) return;
      hangmanPage.startAudio();
      const release = hangmanPage.release;
      hangmanPage.release = null;
      hangmanPage.holding = null;
      hangmanPage.tell('playing');
      release();
    },

    onScreenClick: function () {
      if (hangmanPage.holding === 'start') hangmanPage.startProgram();
    },

    setMuted: function (muted) {
      _hangman_set_muted(muted);
      hangmanPage.soundChanged();
    },

    soundChanged: function () {
      document.dispatchEvent(
        new CustomEvent('hangman-sound', { detail: { muted: !!_hangman_muted() } }),
      );
    },

    // What the program is doing, for the page: 'start' (the start picture), 'playing', or
    // 'ended'.
    tell: function (state) {
      document.dispatchEvent(new CustomEvent('hangman-state', { detail: state }));
    },

    toggleFullscreen: function () {
      if (document.fullscreenElement) document.exitFullscreen();
      else
        document
          .getElementById('stage')
          .requestFullscreen()
          .catch(() => {});
    },

    // Browsers start sound only on the player's gesture: a key, a click or the end of a
    // touch. Until it plays for the first time, each gesture asks it to start again, since
    // a touch's start is no such gesture.
    // Safari lets a context start only inside the gesture's handler: a stopped one is asked
    // here, at once, whatever was asked before.
    startAudio: function () {
      const made = hangmanPage.audio;
      if (made) {
        if (made.state !== 'running' && made.state !== 'closed' && !hangmanPage.stopping) {
          hangmanPage.resuming = false;
          hangmanPage.resumeAudio();
        }
        return;
      }
      const AudioContext = window.AudioContext || window.webkitAudioContext;
      if (!AudioContext) return;
      try {
        hangmanPage.audio = new AudioContext({ sampleRate: hangmanPage.audioRate });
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
        hangmanPage.audioPlayed = true;
        hangmanPage.startFailed = false;
        // Playing silence costs the page a few percent of a core: the device stops until
        // the next sound.
        if (_hangman_audio_idle() && audio.state === 'running' && !hangmanPage.stopping) {
          hangmanPage.stopping = true;
          audio
            .suspend()
            .catch(() => {})
            .then(() => {
              hangmanPage.stopping = false;
            });
        }
      };
      processor.connect(audio.destination);
      // A context made in a gesture may be running from the start: it is starting until
      // it first asks for samples all the same.
      hangmanPage.startingMs = performance.now();
      hangmanPage.resumeAudio();
    },

    // iOS suspends the context of a page sent to the background, and may never let it run
    // again: back in front, the page makes a new one at the next gesture, the silent clock
    // keeping time until then.
    onVisibilityChange: function () {
      const audio = hangmanPage.audio;
      if (document.visibilityState !== 'visible' || !audio || audio.state === 'running') return;
      hangmanPage.audio = null;
      hangmanPage.audioPlayed = false;
      hangmanPage.resuming = false;
      hangmanPage.startFailed = false;
      audio.close().catch(() => {});
    },

    // A resume asked while the device is stopping follows the stop. One asked while
    // another is unanswered adds nothing; a start that is still awaited keeps its allowance,
    // whatever is asked meanwhile.
    resumeAudio: function () {
      const audio = hangmanPage.audio;
      if (!audio || audio.state === 'closed') return;
      if (audio.state === 'running' && !hangmanPage.stopping) return;
      const now = performance.now();
      const awaited = hangmanPage.startingMs > hangmanPage.lastAudioMs;
      if (awaited && now - hangmanPage.startingMs >= hangmanPage.startAllowance()) {
        hangmanPage.startFailed = true;
      }
      if (!awaited && !hangmanPage.startFailed) hangmanPage.startingMs = now;
      if (hangmanPage.resuming) return;
      hangmanPage.resuming = true;
      audio
        .resume()
        .catch(() => {})
        .then(() => {
          hangmanPage.resuming = false;
        });
    },

    startAllowance: function () {
      return hangmanPage.audioPlayed ? hangmanPage.restartMs : hangmanPage.firstStartMs;
    },
  },

  $hangmanStorage__deps: ['$FS'],
  $hangmanStorage: {
    database: null,
    held: {},

    // The database of stored files: file name to contents.
    open: function () {
      if (!hangmanStorage.database) {
        hangmanStorage.database = new Promise((resolve, reject) => {
          const request = indexedDB.open('hangman', 1);
          request.onupgradeneeded = () => request.result.createObjectStore('files');
          request.onsuccess = () => resolve(request.result);
          request.onerror = () => reject(request.error);
        });
        hangmanStorage.database.catch(() => {
          hangmanStorage.database = null;
        });
      }
      return hangmanStorage.database;
    },

    // The stored contents of a file as bytes (a Uint8Array), or undefined when none are
    // stored; bytes kept as an ArrayBuffer are taken as they are. Anything else (a damaged
    // store, or something another program put there) is no file's contents: it is moved
    // aside under a name of its own, nothing of it lost, the page is told once (the event
    // hangman-damaged-file), and the file is empty from then on.
    read: async function (name) {
      const database = await hangmanStorage.open();
      return new Promise((resolve, reject) => {
        const transaction = database.transaction('files', 'readwrite', { durability: 'strict' });
        const files = transaction.objectStore('files');
        const request = files.get(name);
        let bytes;
        let aside;
        request.onsuccess = () => {
          const value = request.result;
          if (value === undefined || value instanceof Uint8Array) {
            bytes = value;
          } else if (value instanceof ArrayBuffer) {
            bytes = new Uint8Array(value);
          } else {
            aside = `${name}.damaged-${Date.now()}`;
            files.put(value, aside);
            bytes = new Uint8Array(0);
            files.put(bytes, name);
          }
        };
        transaction.oncomplete = () => {
          if (aside) {
            document.dispatchEvent(
              new CustomEvent('hangman-damaged-file', {
                detail: { name, aside, contents: request.result },
              }),
            );
          }
          resolve(bytes);
        };
        transaction.onabort = transaction.onerror = () => reject(transaction.error);
      });
    },

    // Stores the contents; resolves once they are on the disk, and tells the page
    // (hangman-stored). The storage is asked to last: Safari may otherwise clear a site's
    // storage after seven days unvisited.
    write: async function (name, bytes) {
      if (navigator.storage && navigator.storage.persist)
        navigator.storage.persist().catch(() => {});
      const database = await hangmanStorage.open();
      return new Promise((resolve, reject) => {
        const transaction = database.transaction('files', 'readwrite', { durability: 'strict' });
        transaction.objectStore('files').put(bytes, name);
        transaction.oncomplete = () => {
          document.dispatchEvent(
            new CustomEvent('hangman-stored', { detail: { name, size: bytes.length } }),
          );
          resolve();
        };
        transaction.onabort = transaction.onerror = () => reject(transaction.error);
      });
    },

    // 1 when the storage is full, 2 when there is none to be had.
    refusal: function (error) {
      return error && error.name === 'QuotaExceededError' ? 1 : 2;
    },

    // Takes the file's lock, shared with every other page of the game, and resolves when it
    // is held; it is held until unlock. Another page that holds it for longer than the
    // desktop's window waits for another program's (words/wordfile.cpp) has it refused:
    // the page does not freeze. Without Web Locks only this page holds it.
    lockWaitMs: 2000,
    lock: function (name) {
      return new Promise((granted, refused) => {
        if (!navigator.locks) return granted();
        navigator.locks
          .request(
            'hangman ' + name,
            { signal: AbortSignal.timeout(hangmanStorage.lockWaitMs) },
            () =>
              new Promise((release) => {
                hangmanStorage.held[name] = release;
                granted();
              }),
          )
          .catch((error) =>
            refused(
              error.name === 'TimeoutError'
                ? new Error('another tab of the game is using the words')
                : error,
            ),
          );
      });
    },

    unlock: function (name) {
      const release = hangmanStorage.held[name];
      delete hangmanStorage.held[name];
      if (release) release();
    },

    // Copies the stored contents over the file of the working directory.
    load: async function (name) {
      const bytes = await hangmanStorage.read(name);
      if (bytes) FS.writeFile(name, bytes);
    },

    // Does `work` on the file: 0 when it went through; otherwise lets go of the file's lock
    // and answers the refusal.
    attempt: async function (name, work) {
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
  hangman_open_page: function (title, audioRate) {
    document.title = UTF8ToString(title);
    hangmanPage.audioRate = audioRate;
    hangmanPage.context = document.getElementById('screen').getContext('2d', { alpha: false });
    document.addEventListener('keydown', hangmanPage.onKeyDown);
    for (const gesture of ['pointerdown', 'pointerup', 'touchend', 'click']) {
      document.addEventListener(gesture, hangmanPage.startAudio, true);
    }
    document.getElementById('screen').addEventListener('click', hangmanPage.onScreenClick);
    document.addEventListener('visibilitychange', hangmanPage.onVisibilityChange);
    Module.hangmanStorage = hangmanStorage;
    Module.toggleFullscreen = hangmanPage.toggleFullscreen;
    Module.hangmanKeys = {
      keydown: hangmanPage.keyEvent,
      press: hangmanPage.pressKey,
      type: hangmanPage.typeText,
    };
    Module.hangmanSound = { setMuted: hangmanPage.setMuted, muted: () => !!_hangman_muted() };
    Module.playAgain = () => {
      if (hangmanPage.holding === 'ended') hangmanPage.startProgram();
    };
    document.dispatchEvent(new Event('hangman-started'));
  },

  hangman_present__deps: ['$hangmanPage'],
  hangman_present: function (pixels, left, top, right, bottom) {
    if (hangmanPage.imageMemory !== HEAPU8.buffer) {
      hangmanPage.imageMemory = HEAPU8.buffer;
      hangmanPage.image = new ImageData(
        new Uint8ClampedArray(HEAPU8.buffer, pixels, 640 * 480 * 4),
        640,
        480,
      );
    }
    hangmanPage.context.putImageData(
      hangmanPage.image,
      0,
      0,
      left,
      top,
      right - left,
      bottom - top,
    );
    // What waits for the first picture (the page's service worker) may start.
    if (!hangmanPage.shown) {
      hangmanPage.shown = true;
      document.dispatchEvent(new Event('hangman-shown'));
    }
  },

  // The rows that changed, read from the program's memory; the page gets all 30, in an array
  // that changes with the screen (a row that did not change is the same string as before).
  hangman_screen_text__deps: ['$hangmanPage'],
  hangman_screen_text: function (grid, changedRows) {
    const rows = hangmanPage.textRows;
    for (let row = 0; row < rows.length; ++row) {
      if (!(changedRows & (1 << row))) continue;
      const at = (grid >> 2) + row * 80;
      rows[row] = String.fromCodePoint.apply(null, HEAPU32.subarray(at, at + 80));
    }
    document.dispatchEvent(new CustomEvent('hangman-text', { detail: rows }));
  },

  // The page's keys hear of them as 'hangman-keys' events: the characters beyond ASCII
  // that the word lists hold (offered: each character and its code-page-437 code), or the
  // keys picked in the game (picked: a string of them).
  hangman_keys_offered: function (characters, codes) {
    const offered = Array.from(UTF8ToString(characters), (character, index) => ({
      character,
      code: HEAPU8[codes + index],
    }));
    document.dispatchEvent(new CustomEvent('hangman-keys', { detail: { offered } }));
  },

  hangman_keys_picked: function (characters) {
    document.dispatchEvent(
      new CustomEvent('hangman-keys', { detail: { picked: UTF8ToString(characters) } }),
    );
  },

  hangman_wait__deps: ['$hangmanPage'],
  hangman_wait: function (milliseconds) {
    return Asyncify.handleSleep((wakeUp) => {
      let timer = null;
      hangmanPage.wake = () => {
        hangmanPage.wake = null;
        if (timer !== null) clearTimeout(timer);
        wakeUp();
      };
      if (milliseconds >= 0) timer = setTimeout(hangmanPage.wake, milliseconds);
    });
  },

  hangman_audio_state__deps: ['$hangmanPage'],
  hangman_audio_state: function () {
    const audio = hangmanPage.audio;
    const now = performance.now();
    // A device that stopped asking for samples is as good as stopped; one that does not
    // start within the allowance is left to start when it will.
    if (audio && audio.state === 'running' && now - hangmanPage.lastAudioMs < 250) return 1;
    if (!audio || audio.state === 'closed' || hangmanPage.lastAudioMs > hangmanPage.startingMs)
      return 0;
    if (now - hangmanPage.startingMs < hangmanPage.startAllowance()) return 2;
    hangmanPage.startFailed = true;
    return 0;
  },

  hangman_resume_audio__deps: ['$hangmanPage'],
  hangman_resume_audio: function () {
    hangmanPage.resumeAudio();
  },

  // A plain load finds nothing stored where there is no storage: the supplied word files
  // need none. Locking and storing say so instead.
  hangman_load_file__deps: ['$hangmanStorage'],
  hangman_load_file: function (name) {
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
  hangman_lock_file: function (name) {
    const file = UTF8ToString(name);
    return Asyncify.handleAsync(() =>
      hangmanStorage.attempt(file, async () => {
        await hangmanStorage.lock(file);
        await hangmanStorage.load(file);
      }),
    );
  },

  hangman_unlock_file__deps: ['$hangmanStorage'],
  hangman_unlock_file: function (name) {
    hangmanStorage.unlock(UTF8ToString(name));
  },

  hangman_store_file__deps: ['$hangmanStorage'],
  hangman_store_file: function (name) {
    const file = UTF8ToString(name);
    return Asyncify.handleAsync(() =>
      hangmanStorage.attempt(file, () => hangmanStorage.write(file, FS.readFile(file))),
    );
  },

  hangman_program_ended__deps: ['$hangmanStorage', '$hangmanPage'],
  hangman_program_ended: function (status) {
    Object.keys(hangmanStorage.held).forEach(hangmanStorage.unlock);
    hangmanPage.holding = 'ended';
    document.dispatchEvent(new CustomEvent('hangman-ended', { detail: status }));
    hangmanPage.tell('ended');
  },

  hangman_wait_for_player__deps: ['$hangmanPage'],
  hangman_wait_for_player: function () {
    return Asyncify.handleSleep((wakeUp) => {
      hangmanPage.release = wakeUp;
      if (!hangmanPage.holding) {
        hangmanPage.holding = 'start';
        hangmanPage.tell('start');
        // The player clicked the page's copy of the start picture, or pressed a key at it,
        // before the program was up (index.html).
        if (window.hangmanStartAsked) setTimeout(hangmanPage.startProgram);
      }
    });
  },
});
