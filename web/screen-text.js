// What a screen reader hears of the game. The console hands the page the characters shown
// whenever the game waits for a key ('hangman-text', console/browser/browser.js); from them the page
// reads into #screen-text (a polite live log) the rows whose text changed, top to bottom,
// keeps all 30 in #screen-rows for the reader's own review keys, and names the screen in
// the canvas's label. readScreen and screenName, plain functions of the rows, are what the
// page's tests read the headless console's rows with too.
/* exported readScreen */
'use strict';

// The frame, the block letters and the box round the play-again question: box drawing,
// blocks and shades.
const frameCharacters = /[\u2500-\u25A0]/g;
const letterOrDigit = /[\p{L}\p{N}]/u;

// A row as it is read: the frame and block characters gone, and with them the marks that
// only draw (the ground's ^^^, the arrows' ------, an ellipsis); a row with no letter or
// digit left reads as nothing.
function readRow(text) {
  const words = text
    .replace(frameCharacters, ' ')
    .split(' ')
    .filter((word) => word.length === 1 || letterOrDigit.test(word));
  return words.some((word) => letterOrDigit.test(word)) ? words.join(' ') : '';
}

// The game's word, "blank, blank, A, blank": a bar (─) at columns 45, 47, ... of row 22 for
// each place, its letter above it on row 21 once found; a place without a bar is the gap
// between two words. Null where row 22 holds no bars alone.
function readWord(rows) {
  const bars = rows[21];
  if (!/^.\s{43}[─ ]( [─ ]){14}\s{6}.$/u.test(bars)) return null;
  const last = bars.lastIndexOf('─');
  if (last < 0) return null;
  const places = [];
  for (let at = 44; at <= last; at += 2) {
    const letter = rows[20][at];
    places.push(bars[at] !== '─' ? 'space' : letter === ' ' ? 'blank' : letter);
  }
  return places.join(', ');
}

// Row `row` (0 to 29) of the screen as it is read; in a game, row 22 reads as the word and
// row 21 without its letters.
function readScreenRow(rows, row) {
  const word = row === 20 || row === 21 ? readWord(rows) : null;
  if (word === null) return readRow(rows[row]);
  return row === 21 ? word : readRow(rows[20].slice(0, 44) + ' '.repeat(30) + rows[20].slice(74));
}

// The 30 rows as they are read.
function readScreen(rows) {
  return rows.map((text, row) => readScreenRow(rows, row));
}

// The screen's name, from its rows as read.
function screenName(read) {
  const has = (text) => read.some((row) => row.includes(text));
  const game = /^(Basic|Advanced|Misc) Game\b/.exec(read[2]);
  if (has('Hit any key to return to system')) return 'Error';
  if (game && has('G A M E O V E R')) {
    return `${game[1]} game ${has('The word was:') ? 'lost' : 'won'}, play again?`;
  }
  if (game) {
    const left = /Wrong Guesses Left: (-?\d+)/.exec(read[26]);
    const guesses = left && left[1] === '1' ? 'guess' : 'guesses';
    return left ? `${game[1]} game, ${left[1]} wrong ${guesses} left` : `${game[1]} game`;
  }
  const screens = [
    ['Enter name and press <ENTER>:', 'Name prompt'],
    ["Welcome to Zemko's Hangman", 'Welcome'],
    ['Select an option', 'Main menu'],
    ['(B)= HELP', 'Help'],
    ['Add Misc Words', 'Add Misc Words'],
    ['Press any key to exit', 'Goodbye'],
    ['Press any key', 'Notice'],
  ];
  const found = screens.find(([text]) => has(text));
  return found ? found[1] : "Zemko's Hangman";
}

(function () {
  // Lines heard so far that the log keeps; older ones go.
  const kept = 200;
  const log = document.getElementById('screen-text');
  const list = document.getElementById('screen-rows');
  const canvas = document.getElementById('screen');
  // Each row's item keeps its one text node, whose text changes with the row's.
  const items = Array.from({ length: 30 }, () => {
    const item = list.appendChild(document.createElement('li'));
    return item.appendChild(document.createTextNode(''));
  });
  // The rows as handed over last time, and as read; a key changes a row or two of them, and
  // only those are read again.
  const shown = Array(30).fill('');
  const read = Array(30).fill('');

  function say(line) {
    const entry = document.createElement('p');
    entry.textContent = line;
    log.appendChild(entry);
    if (log.childElementCount > kept) log.firstElementChild.remove();
  }

  document.addEventListener('hangman-text', (event) => {
    const rows = event.detail;
    const wordChanged = rows[20] !== shown[20] || rows[21] !== shown[21];
    let changed = false;
    for (let row = 0; row < 30; ++row) {
      if (rows[row] === shown[row] && !(wordChanged && (row === 20 || row === 21))) continue;
      const text = readScreenRow(rows, row);
      if (text === read[row]) continue;
      read[row] = text;
      items[row].data = text;
      if (text) say(text);
      changed = true;
    }
    for (let row = 0; row < 30; ++row) shown[row] = rows[row];
    if (!changed) return;
    const name = screenName(read);
    if (canvas.getAttribute('aria-label') !== name) canvas.setAttribute('aria-label', name);
  });

  // The page offers to play again (host.js), and the button has the focus.
  document.addEventListener('hangman-ended', () => {
    say('The game has ended. Play again with the Play again button, which has the focus.');
  });

  // The start picture (the page's until the program is up, then the program's, the canvas
  // named so from the start) waits for no key, and so hands no text over: its lines.
  say(document.title);
  say('Tap or press a key to play');
})();
