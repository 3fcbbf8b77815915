// The on-screen keyboard #touch-keys: the game's own keys for fingers, in the game's look
// (black, its palette, its 8 x 16 face). Each tap is one key, handed to the same translation
// as a keydown (Module.hangmanKeys), so that the game cannot tell a tap from a key. It shows
// by itself where the pointer is coarse and after a tap on the picture; its own key and any
// key of a physical keyboard hide it. One of its keys, #system-keyboard, brings up the
// device's own keyboard through the hidden input #type-here.
'use strict';

(function () {
  const keys = document.getElementById('touch-keys');
  const screen = document.getElementById('screen');
  const typeHere = document.getElementById('type-here');
  const orderSetting = 'hangman-key-order';

  const back = { key: 'Backspace', label: '\x1b', name: 'Backspace' };
  const letterRows = {
    qwerty: [['qwert', 'yuiop'], ['asdfg', "hjkl'"], ['zxcvb', ['n', 'm', '-', back]]],
    alphabet: [['abcde', 'fghij'], ['klmno', 'pqrst'], ['uvwxy', ['z', "'", '-', back]]],
  };
  const signRows = [['12345', '67890'], ['.,?!:', ';"()/'], ['&@#+*', ["'", '-', '=', back]]];

  let order = 'qwerty';
  try {
    if (localStorage.getItem(orderSetting) === 'alphabet') order = 'alphabet';
  } catch (error) {
    // No storage: QWERTY.
  }
  let signs = false;
  let shift = false;
  // Shown before the system keyboard took its place.
  let shownBeforeTyping = false;

  // The game's colours for the keys' faces.
  const white = [255, 255, 255];
  const cyan = [85, 255, 255];

  // A label in the game's face: its characters (code-page-437 codes) on a transparent canvas
  // of 8 x 16 pixels a character, drawn at a whole number of CSS pixels a pixel by touch.css.
  function label(text, colour) {
    const canvas = document.createElement('canvas');
    const codes = Array.from(text, (character) => character.charCodeAt(0));
    canvas.width = 8 * codes.length;
    canvas.height = 16;
    canvas.className = codes.length === 1 ? 'large' : 'small';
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
    if (what.name) element.setAttribute('aria-label', what.name);
    if (what.pressed !== undefined) element.setAttribute('aria-pressed', String(what.pressed));
    if (what.wide) element.classList.add(what.wide);
    // A word on a key takes the room it needs.
    if (what.label.length > 1) element.style.minWidth = `${Math.max(44, 8 * what.label.length + 4)}px`;
    element.append(label(what.label, what.key !== undefined && what.key.length === 1 ? white : cyan));
    return element;
  }

  // A character key, or the key given as it stands.
  function keyOf(item) {
    if (typeof item !== 'string') return item;
    const shown = shift && /[a-z]/.test(item) ? item.toUpperCase() : item;
    return { key: shown, label: shown };
  }

  function build() {
    const rows = signs ? signRows : letterRows[order];
    const bottom = [
      signs ? { action: 'letters', label: 'abc', name: 'Letters' }
            : { action: 'shift', label: '\x18', name: 'Shift', pressed: shift },
      signs ? { action: 'order', label: order === 'qwerty' ? 'A-Z' : 'QWERTY',
                name: order === 'qwerty' ? 'Letters in A to Z order' : 'Letters in QWERTY order' }
            : { action: 'signs', label: '123', name: 'Digits and signs' },
      { action: 'system-keyboard', id: 'system-keyboard', label: 'Keyboard',
        name: "The device's own keyboard" },
      { key: ' ', label: 'Space', name: 'Space', wide: 'space' },
      { key: 'Enter', label: 'Enter', name: 'Enter', wide: 'wide' },
      { action: 'hide', label: '\x1f', name: 'Hide the keys' },
    ];
    keys.replaceChildren(...rows.map((halves) => {
      const row = document.createElement('div');
      row.className = 'row';
      row.append(...halves.map((half) => {
        const group = document.createElement('div');
        group.className = 'half';
        group.append(...Array.from(half, (item) => button(keyOf(item))));
        return group;
      }));
      return row;
    }), Object.assign(document.createElement('div'), { className: 'row bottom' }));
    keys.lastChild.append(...bottom.map(button));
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
      hangmanStartAsked = true;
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
      element.replaceChildren(label(element.dataset.key, white));
    }
    const shiftKey = keys.querySelector('[data-action="shift"]');
    if (shiftKey) shiftKey.setAttribute('aria-pressed', String(on));
  }

  function act(action) {
    if (action === 'hide') {
      show(false);
    } else if (action === 'shift') {
      setShift(!shift);
    } else if (action === 'signs' || action === 'letters') {
      signs = action === 'signs';
      build();
    } else if (action === 'order') {
      order = order === 'qwerty' ? 'alphabet' : 'qwerty';
      try {
        localStorage.setItem(orderSetting, order);
      } catch (error) {
        // Kept for this visit only.
      }
      build();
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

  screen.addEventListener('pointerdown', (event) => {
    if (event.pointerType !== 'mouse') show(true);
  });
  // A physical keyboard's key: the player has one.
  document.addEventListener('keydown', (event) => {
    if (event.target !== typeHere) show(false);
  }, true);

  // The system keyboard. Android's send keydown with key "Unidentified" (keyCode 229) and
  // the characters as input, which a composition (an IME, a dead key) gives once, at its
  // end. Other keydowns are keys as a physical keyboard's are.
  typeHere.addEventListener('keydown', (event) => {
    if (event.isComposing || event.keyCode === 229 || ['Unidentified', 'Process', 'Dead'].includes(event.key)) return;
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

  if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) show(true);
})();
