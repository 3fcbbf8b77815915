// The on-screen keyboard #touch-keys: the game's own keys for fingers, in the game's look
// (black, its palette, its 8 x 16 face), in whole rows as phone keyboards have them, in the
// player's layout (#touch-keys[data-layout]: chosen with its key, remembered, at first the
// one the browser's language suggests), with a key for each character beyond ASCII that the
// game's word lists hold, and the keys picked in a game marked (data-picked), as the game
// tells them. Each tap is one key, handed to the same translation as a keydown
// (Module.hangmanKeys), so that the game cannot tell a tap from a key. It shows
// by itself where the pointer is coarse and after a tap on the picture; its own key and any
// key of a physical keyboard hide it. One of its keys, #system-keyboard, brings up the
// device's own keyboard through the hidden input #type-here.
/* global Module, hangmanLayout */
'use strict';

(function () {
  const keys = document.getElementById('touch-keys');
  const screen = document.getElementById('screen');
  const typeHere = document.getElementById('type-here');
  const layoutSetting = 'hangman-key-layout';

  // Whole rows, as phone keyboards have them; A-Z in rows of 7 for young children.
  const layouts = {
    qwerty: { name: 'QWERTY', rows: ['qwertyuiop', 'asdfghjkl', 'zxcvbnm'] },
    azerty: { name: 'AZERTY', rows: ['azertyuiop', 'qsdfghjklm', 'wxcvbn'] },
    qwertz: { name: 'QWERTZ', rows: ['qwertzuiop', 'asdfghjkl', 'yxcvbnm'] },
    abc: { name: 'A-Z', rows: ['abcdefg', 'hijklmn', 'opqrstu', 'vwxyz'] },
  };
  const layoutOrder = Object.keys(layouts);
  const signRows = ['1234567890', '.,?!:;"()/', "&@#+*'-="];
  const back = { key: 'Backspace', label: '\x1b', name: 'Backspace', wide: 'wide' };

  // The layout that the browser's language suggests, where no layout was chosen.
  function suggestedLayout() {
    const language = ((navigator.languages || [])[0] || navigator.language || '').toLowerCase();
    if (['fr', 'fr-fr', 'fr-be', 'fr-mc'].includes(language)) return 'azerty';
    if (['de', 'de-de', 'de-at', 'de-ch', 'de-li', 'de-lu'].includes(language)) return 'qwertz';
    return 'qwerty';
  }

  let layout = suggestedLayout();
  try {
    // A to Z as the page chose it before it had layouts.
    const chosen =
      localStorage.getItem(layoutSetting) ||
      (localStorage.getItem('hangman-key-order') === 'alphabet' ? 'abc' : null);
    if (layouts[chosen]) layout = chosen;
  } catch (error) {
    // No storage: the suggested layout.
  }
  let signs = false;
  let shift = false;
  // Shown before the system keyboard took its place.
  let shownBeforeTyping = false;
  // What the game tells (console/browser/browser.js): the characters beyond ASCII that its word
  // lists hold, each with its code-page-437 code, and the keys picked in the game.
  let offered = [];
  let picked = '';

  // The game's colours for the keys' faces.
  const white = [255, 255, 255];
  const cyan = [85, 255, 255];
  const yellow = [255, 255, 85];

  // A label in the game's face: its characters (code-page-437 codes) on a transparent canvas
  // of 8 x 16 pixels a character, drawn at a whole number of CSS pixels a pixel by touch.css.
  function label(text, colour, className = text.length === 1 ? 'large' : 'small') {
    const canvas = document.createElement('canvas');
    const codes = Array.from(text, (character) => character.charCodeAt(0));
    canvas.width = 8 * codes.length;
    canvas.height = 16;
    canvas.className = className;
    const context = canvas.getContext('2d');
    const image = context.createImageData(canvas.width, 16);
    codes.forEach((code, index) => {
      const rows = Module.hangmanGlyph(code);
      for (let y = 0; y < 16; ++y) {
        for (let x = 0; x < 8; ++x) {
          if (!(rows[y] & (0x80 >> x))) continue;
          const at = (y * canvas.width + index * 8 + x) * 4;
          image.data.set([...colour, 255], at);
        }
      }
    });
    context.putImageData(image, 0, 0);
    return canvas;
  }

  // A key's face: its label, and the mark of a picked key.
  function face(element, what) {
    const character = what.key !== undefined && Array.from(what.key).length === 1;
    element.replaceChildren(label(what.label, character ? white : cyan));
    if (character) element.append(label('\xfb', yellow, 'mark'));
  }

  function button(what) {
    const element = document.createElement('button');
    element.type = 'button';
    element.tabIndex = -1;
    if (what.key !== undefined) {
      element.dataset.key = what.key;
    } else {
      element.dataset.action = what.action;
    }
    if (what.id) element.id = what.id;
    element.setAttribute('aria-label', what.name || what.key);
    if (what.pressed !== undefined) element.setAttribute('aria-pressed', String(what.pressed));
    if (what.wide) element.classList.add(what.wide);
    // A word on a key takes the room it needs.
    if (what.label.length > 1)
      element.style.minWidth = `${Math.max(36, 8 * what.label.length + 8)}px`;
    face(element, what);
    return element;
  }

  // A character key, or the key given as it stands.
  function keyOf(item) {
    if (typeof item !== 'string') return item;
    const shown = shift && /[a-z]/.test(item) ? item.toUpperCase() : item;
    return { key: shown, label: shown, wide: 'letter' };
  }

  function row(items) {
    const element = document.createElement('div');
    element.className = 'row';
    element.append(...items.map((item) => button(keyOf(item))));
    return element;
  }

  // The keys of the characters beyond ASCII that the lists hold, in rows as long as the
  // layout's longest.
  function offeredRows() {
    const length = layout === 'abc' ? 7 : 10;
    const rows = [];
    for (let at = 0; at < offered.length; at += length) {
      rows.push(
        offered.slice(at, at + length).map(({ character, code }) => ({
          key: character,
          label: String.fromCharCode(code),
          wide: 'letter',
        })),
      );
    }
    return rows;
  }

  function build() {
    keys.dataset.layout = layout;
    const next = layouts[layoutOrder[(layoutOrder.indexOf(layout) + 1) % layoutOrder.length]];
    let rows;
    if (signs) {
      rows = signRows.map((characters) => Array.from(characters));
      rows[rows.length - 1].push(back);
    } else {
      rows = [
        ...offeredRows(),
        ...layouts[layout].rows.map((characters) => Array.from(characters)),
      ];
      rows[rows.length - 1].unshift({
        action: 'shift',
        label: '\x18',
        name: 'Shift',
        pressed: shift,
        wide: 'wide',
      });
      rows[rows.length - 1].push(back);
    }
    const bottom = [
      signs
        ? { action: 'letters', label: 'abc', name: 'Letters' }
        : { action: 'signs', label: '123', name: 'Digits and signs' },
      {
        action: 'layout',
        label: layouts[layout].name,
        name: `Key layout ${layouts[layout].name}; next ${next.name}`,
      },
      {
        action: 'system-keyboard',
        id: 'system-keyboard',
        label: 'Keyboard',
        name: "The device's own keyboard",
      },
      { key: ' ', label: 'Space', name: 'Space', wide: 'space' },
      { key: 'Enter', label: 'Enter', name: 'Enter', wide: 'wide' },
      { action: 'hide', label: '\x1f', name: 'Hide the keys' },
    ];
    keys.replaceChildren(...rows.map(row), row(bottom));
    keys.lastChild.classList.add('bottom');
    markPicked();
  }

  // The keys whose character the game has picked: marked, and named so.
  function markPicked() {
    for (const element of keys.querySelectorAll('button[data-key]')) {
      const key = element.dataset.key;
      const isPicked = Array.from(key).length === 1 && picked.includes(key);
      element.toggleAttribute('data-picked', isPicked);
      const name = element.getAttribute('aria-label').replace(/, picked$/, '');
      element.setAttribute('aria-label', isPicked ? `${name}, picked` : name);
    }
  }

  // Built again where the keyboard may change its size.
  function rebuild() {
    build();
    if (window.hangmanLayout) hangmanLayout.layout();
  }

  function show(visible) {
    if (keys.hidden === !visible) return;
    keys.hidden = !visible;
    if (visible) build();
    if (window.hangmanLayout) hangmanLayout.layout();
  }

  // One key as a keydown would describe it. Before the program is up, the first tap starts
  // it, as one on the picture does (index.html), and types nothing.
  function type(key) {
    if (!Module.hangmanKeys) {
      window.hangmanStartAsked = true;
      return;
    }
    if (key === 'Enter' || key === 'Backspace') {
      Module.hangmanKeys.press({ code: key, key });
    } else if (/^[a-z]$/i.test(key)) {
      Module.hangmanKeys.press({ code: `Key${key.toUpperCase()}`, key, shift });
    } else if (/^[0-9]$/.test(key)) {
      Module.hangmanKeys.press({ code: `Digit${key}`, key });
    } else {
      Module.hangmanKeys.press({ code: key === ' ' ? 'Space' : '', key });
    }
    if (shift && /^[a-z]$/i.test(key)) setShift(false);
  }

  // Shift turns the letter keys into capitals where they stand, since a key may be under
  // the finger.
  function setShift(on) {
    shift = on;
    for (const element of keys.querySelectorAll('button[data-key]')) {
      const key = element.dataset.key;
      if (!/^[a-z]$/i.test(key)) continue;
      element.dataset.key = on ? key.toUpperCase() : key.toLowerCase();
      element.setAttribute('aria-label', element.dataset.key);
      face(element, { key: element.dataset.key, label: element.dataset.key });
    }
    const shiftKey = keys.querySelector('[data-action="shift"]');
    if (shiftKey) shiftKey.setAttribute('aria-pressed', String(on));
    markPicked();
  }

  function act(action) {
    if (action === 'hide') {
      show(false);
    } else if (action === 'shift') {
      setShift(!shift);
    } else if (action === 'signs' || action === 'letters') {
      signs = action === 'signs';
      rebuild();
    } else if (action === 'layout') {
      layout = layoutOrder[(layoutOrder.indexOf(layout) + 1) % layoutOrder.length];
      try {
        localStorage.setItem(layoutSetting, layout);
      } catch (error) {
        // Kept for this visit only.
      }
      rebuild();
    } else if (action === 'system-keyboard') {
      // Focused inside the tap's own handler, or iOS brings up no keyboard; from the start
      // again, so that a keyboard put away with the input still focused comes back.
      typeHere.blur();
      typeHere.focus();
    }
  }

  // A key types when it is pressed: no click delay, one key a press however long it is held.
  // A press that comes as a click alone (a screen reader, a switch) types too.
  let typedSinceClick = false;
  const held = new Map();
  keys.addEventListener('pointerdown', (event) => {
    const element = event.target.closest('button');
    if (!element || element.dataset.key === undefined) return;
    // No focus, no text selection, no mouse events after the touch.
    event.preventDefault();
    element.classList.add('pressed');
    held.set(event.pointerId, element);
    typedSinceClick = true;
    type(element.dataset.key);
  });
  const release = (event) => {
    const element = held.get(event.pointerId);
    held.delete(event.pointerId);
    if (element) element.classList.remove('pressed');
  };
  for (const name of ['pointerup', 'pointercancel', 'lostpointercapture']) {
    keys.addEventListener(name, release);
  }
  keys.addEventListener('click', (event) => {
    const element = event.target.closest('button');
    if (!element) return;
    if (element.dataset.action) {
      act(element.dataset.action);
    } else if (!typedSinceClick) {
      type(element.dataset.key);
    }
    typedSinceClick = false;
  });
  keys.addEventListener('contextmenu', (event) => event.preventDefault());

  // WebKit before 2026 zooms at a second tap soon after the first, touch-action:
  // manipulation or not. The second tap's end is kept from it anywhere on the page, and what
  // the tap touched is clicked (and focused) by hand, so that it still does what a tap does;
  // a touch that moved (a scroll) clicks nothing.
  let lastTouchEnd = -Infinity;
  let touchStart = null;
  document.addEventListener(
    'touchstart',
    (event) => {
      const [touch] = event.touches;
      touchStart = event.touches.length === 1 ? { x: touch.clientX, y: touch.clientY } : null;
    },
    { passive: true },
  );
  document.addEventListener(
    'touchend',
    (event) => {
      const soon = event.timeStamp - lastTouchEnd < 500;
      lastTouchEnd = event.timeStamp;
      if (!soon || !event.cancelable || event.touches.length > 0) return;
      event.preventDefault();
      const end = event.changedTouches[0];
      const moved =
        !touchStart || Math.hypot(end.clientX - touchStart.x, end.clientY - touchStart.y) > 10;
      const touched =
        event.target.closest &&
        event.target.closest('button, a, input, select, textarea, label, summary, canvas');
      if (moved || !touched) return;
      // The keys keep the focus where it is, as their own taps do.
      if (!keys.contains(touched)) touched.focus({ preventScroll: true });
      touched.click();
    },
    { passive: false },
  );

  screen.addEventListener('pointerdown', (event) => {
    if (event.pointerType !== 'mouse') show(true);
  });
  // A physical keyboard's key: the player has one.
  document.addEventListener(
    'keydown',
    (event) => {
      if (event.target !== typeHere) show(false);
    },
    true,
  );

  // The system keyboard. Android's send keydown with key "Unidentified" (keyCode 229) and
  // the characters as input, which a composition (an IME, a dead key) gives once, at its
  // end. Other keydowns are keys as a physical keyboard's are.
  typeHere.addEventListener('keydown', (event) => {
    if (
      event.isComposing ||
      event.keyCode === 229 ||
      ['Unidentified', 'Process', 'Dead'].includes(event.key)
    )
      return;
    event.preventDefault();
    if (Module.hangmanKeys) Module.hangmanKeys.keydown(event);
  });
  typeHere.addEventListener('beforeinput', (event) => {
    if (!Module.hangmanKeys) return;
    if (event.inputType === 'insertText' && !event.isComposing && event.data) {
      Module.hangmanKeys.type(event.data);
    } else if (event.inputType === 'deleteContentBackward') {
      Module.hangmanKeys.press({ code: 'Backspace', key: 'Backspace' });
    } else if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') {
      event.preventDefault();
      Module.hangmanKeys.press({ code: 'Enter', key: 'Enter' });
    }
  });
  typeHere.addEventListener('compositionend', (event) => {
    if (event.data && Module.hangmanKeys) Module.hangmanKeys.type(event.data);
  });
  // The input keeps what was typed since the last Enter, so that the system keyboard has
  // something to delete, as the game's line has.
  typeHere.addEventListener('keyup', (event) => {
    if (event.key === 'Enter') typeHere.value = '';
  });
  typeHere.addEventListener('focus', () => {
    shownBeforeTyping = shownBeforeTyping || !keys.hidden;
    show(false);
  });
  typeHere.addEventListener('blur', () => {
    typeHere.value = '';
    if (shownBeforeTyping) show(true);
    shownBeforeTyping = false;
  });

  // No key is picked outside the program's run.
  document.addEventListener('hangman-state', (event) => {
    if (event.detail === 'playing') return;
    picked = '';
    markPicked();
  });
  document.addEventListener('hangman-keys', (event) => {
    if (event.detail.picked !== undefined) {
      picked = event.detail.picked;
      markPicked();
      return;
    }
    offered = event.detail.offered;
    if (!keys.hidden) rebuild();
  });
  if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) show(true);
})();
