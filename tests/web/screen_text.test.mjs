// What a screen reader hears: a name typed, the menu, a Basic game lost and a Misc game won in
// the browser, key by key. After each key #screen-text has gained the rows that changed, as
// listed below; the canvas's label names the screen. And the reading itself, row by row and
// of the headless console's screens, in Node (the page's web/screen-text.js run in a context
// of its own with a stand-in for the document).

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import vm from 'node:vm';
import {
  headlessScreen,
  record,
  temporaryDirectory,
  typeKeys,
  waitForPicture,
  withGame,
} from './harness.mjs';

// The lines the log gained since this was last asked.
function heardSince(page) {
  return page.$$eval('#screen-text > :not([data-heard])', (lines) =>
    lines.map((line) => {
      line.dataset.heard = '';
      return line.textContent;
    }),
  );
}

const label = (page) => page.getAttribute('#screen', 'aria-label');

// The menu's lines, heard whenever it comes back, with its last row (the title where it
// came to rest, or the version alone).
const menu = [
  'Free to copy and share - pass it on to your friends!',
  'Select an option',
  '(A) Intro screens',
  '(B) Help',
  '(C) Basic Play',
  '(D) Advanced Play',
  '(E) Misc Play',
  '(F) Add Misc Words (You build!)',
  '(Q)uit, BYE!',
  'Enter a letter:',
];

// Each key, the lines it adds to the log and the canvas's label after it. `word` is the Basic
// game's word, which the browser draws at random: its steps are waited for by the label,
// the others by the headless console's picture.
const steps = (word) => [
  ['A', ['Enter name and press <ENTER>: A'], 'Name prompt'],
  ['n', ['Enter name and press <ENTER>: An'], 'Name prompt'],
  ['n', ['Enter name and press <ENTER>: Ann'], 'Name prompt'],
  [
    '\r',
    [
      "Welcome to Zemko's Hangman Ver 1.0 !",
      'Hello, and thank you for giving this game a try!',
      'I wrote this hangman in my spare evenings, one',
      'screen at a time, because I wanted a word game',
      'that anyone in the family could sit down and play.',
      'It is shareware. You may try it for as long as you',
      'like and decide for yourself whether it earns a',
      'place on your computer. Nothing is locked away',
      'and nothing will nag you while you are playing.',
      'Shareware lets a program travel from hand to hand',
      'without shops or boxes in between. If you enjoy it,',
      'pass a copy on, and a small thank you from those',
      'who keep it helps me to keep on making it better.',
      'There are three games to choose from: a basic one,',
      'an advanced one with longer and harder words, and',
      'a misc game that plays the words you add yourself.',
      'Add spelling words for the children, terms from',
      'your job or hobby, or anything else you can think',
      'of. Read the help screen from the menu for more.',
      'Watch out for the gallows, guess well, and above',
      'all have fun, and good luck with every word!',
      'THANKS',
      'Press any key',
    ],
    'Welcome',
  ],
  [
    'x',
    [
      'This game is shareware. You are welcome to copy it as often as',
      'you like and to pass it on to your friends, your family, your',
      'school and to any bulletin board, as long as all of its files',
      'travel together and nothing in them is changed along the way.',
      'Shareware is a way of sharing a program without a store in the',
      'middle: you try the whole game first and pay only if you like it.',
      'That keeps the cost low and lets the game find its own players.',
      'If you enjoy this hangman and play it often, please think about',
      'sending a small contribution. It keeps new versions coming, and',
      'it tells me that the hours spent on this game were well spent.',
      'Ideas are just as welcome: new games, word lists, colours, sounds',
      'or anything else that you would like to see in a future version.',
      'Every letter is read, and every suggestion is given real thought.',
      'Thank you for playing, and thank you for passing this game along!',
      'Free to copy and share - pass it on to your friends!',
    ],
    'Notice',
  ],
  // The falling title once, where it came to rest.
  ['y', [...menu, "Welcome to Zemko's HANGMAN Now! Version 1.0"], 'Main menu'],
  // A key the menu refuses adds nothing.
  ['5', [], 'Main menu'],
  [
    'c',
    [
      'Basic Game Ann',
      'May be getting hung !',
      'B C D F G H J K L M N P Q R S T V W X Z',
      'A E I O U Y Vowels',
      Array(word.length).fill('blank').join(', '),
      'Turn CAPS off',
      'Enter a letter!',
      'Wrong Guesses Left: 10',
    ],
    'Basic game, 10 wrong guesses left',
    { random: true },
  ],
  // Capitals never match a word of the list: ten misses.
  [
    'A',
    ['Turn CAPS off Letters Used:', 'Enter a letter! A', 'Wrong Guesses Left: 9'],
    'Basic game, 9 wrong guesses left',
    { random: true },
  ],
  ...Array.from('BCDEFGHI', (key, at) => {
    const left = 8 - at;
    const used = 'ABCDEFGHI'
      .slice(0, at + 2)
      .split('')
      .join(' ');
    return [
      key,
      [
        ...(key === 'H' ? ["Your'e about DEAD!"] : []),
        `Enter a letter! ${used}`,
        `Wrong Guesses Left: ${left}`,
      ],
      `Basic game, ${left} wrong ${left === 1 ? 'guess' : 'guesses'} left`,
      { random: true },
    ];
  }),
  [
    'J',
    [
      'Games Played: 1',
      'Lost: 1',
      'Won: 0',
      'S T V W X Z',
      'G A M E O V E R',
      'Play Again? (Y/N)',
      `Your'e about DEAD! The word was: ${word.toUpperCase()}`,
      'Enter a letter! A B C D E F G H I J',
      'Wrong Guesses Left: 0',
    ],
    'Basic game lost, play again?',
    { random: true },
  ],
  ['n', [...menu, 'Version 1.0'], 'Main menu'],
  [
    'f',
    [
      'Add Misc Words',
      'USE LOWER CASE LETTERS',
      'Enter word?',
      'Please type a word and press return',
      'Standard editing commands apply',
    ],
    'Add Misc Words',
  ],
  ['k', ['Enter word? k'], 'Add Misc Words'],
  ['i', ['Enter word? ki'], 'Add Misc Words'],
  ['t', ['Enter word? kit'], 'Add Misc Words'],
  ['e', ['Enter word? kite'], 'Add Misc Words'],
  ['\r', ['More (Y/N)?'], 'Add Misc Words'],
  ['n', ['More (Y/N)? n'], 'Add Misc Words'],
  ['\r', [...menu, 'Version 1.0'], 'Main menu'],
  [
    'e',
    [
      'Misc Game Ann',
      'May be getting hung !',
      'B C D F G H J K L M N P Q R S T V W X Z',
      'A E I O U Y Vowels',
      'blank, blank, blank, blank',
      'Turn CAPS off',
      'Enter a letter!',
      'Wrong Guesses Left: 10',
    ],
    'Misc game, 10 wrong guesses left',
  ],
  [
    'k',
    [
      'B C D F G H J L M N P Q R S T V W X Z',
      'K, blank, blank, blank',
      'Turn CAPS off Letters Used:',
      'Enter a letter! K',
    ],
    'Misc game, 10 wrong guesses left',
  ],
  [
    'z',
    ['B C D F G H J L M N P Q R S T V W X', 'Enter a letter! K Z', 'Wrong Guesses Left: 9'],
    'Misc game, 9 wrong guesses left',
  ],
  ['z', ['You already picked that Ann'], 'Misc game, 9 wrong guesses left'],
  // The same message again adds nothing.
  ['z', [], 'Misc game, 9 wrong guesses left'],
  [
    'i',
    ['A E O U Y Vowels', 'K, I, blank, blank', 'Enter a letter! K Z I'],
    'Misc game, 9 wrong guesses left',
  ],
  [
    't',
    ['B C D F G H J L M N P Q R S V W X', 'K, I, T, blank', 'Enter a letter! K Z I T'],
    'Misc game, 9 wrong guesses left',
  ],
  [
    'e',
    [
      'Games Played: 1',
      'Lost: 0',
      'Won: 1',
      'S V W X',
      'G A M E O V E R',
      'Play Again? (Y/N)',
      'K, I, T, E',
      'Enter a letter! K Z I T E',
    ],
    'Misc game won, play again?',
  ],
];

// The 30 rows of the won Misc game, as the list keeps them for the reader's review keys.
const wonRows = [
  '',
  '',
  'Misc Game Ann',
  'May be getting hung !',
  '',
  'Games Played: 1',
  'Lost: 0',
  'Won: 1',
  '',
  'S V W X',
  'G A M E O V E R',
  '',
  'Play Again? (Y/N)',
  ...Array(8).fill(''),
  'K, I, T, E',
  '',
  '',
  'Turn CAPS off Letters Used:',
  'Enter a letter! K Z I T E',
  'Wrong Guesses Left: 9',
  '',
  '',
  '',
];

test(
  'the rows read out key by key, as the log and the label tell them',
  { timeout: 280000 },
  async () => {
    // The headless game plays the Basic word the browser drew, once it is known.
    let basicWord = null;
    const screenAfter = (keys) => {
      const directory = temporaryDirectory('text');
      if (basicWord) fs.writeFileSync(path.join(directory, 'Word.dat'), record(basicWord));
      return headlessScreen('', directory, Array.from(keys));
    };
    await withGame(async ({ page }) => {
      assert.deepEqual(await heardSince(page), [
        "Zemko's Hangman",
        'Tap or press a key to play',
        'Enter name and press <ENTER>:',
      ]);
      assert.equal(await label(page), 'Name prompt');

      // Each key typed alone and waited for; the word's length does not change the keys.
      const shown = [];
      let keys = '';
      for (const [key, , labelled, { random } = {}] of steps('?')) {
        keys += key;
        await typeKeys(page, key);
        if (random) {
          await page.waitForFunction(
            (name) => document.getElementById('screen').getAttribute('aria-label') === name,
            labelled,
          );
        } else {
          await waitForPicture(
            page,
            screenAfter(keys).frame,
            `the screen after ${JSON.stringify(keys)}`,
          );
        }
        // The page reads the text out in the same turn as the picture that the key brought is
        // shown and the game waits again.
        const step = { keys, heard: await heardSince(page), label: await label(page) };
        shown.push(step);
        const revealed = step.heard.find((line) => line.includes('The word was:'));
        if (revealed) {
          basicWord = /The word was: (.+)$/.exec(revealed)[1].toLowerCase();
          await waitForPicture(
            page,
            screenAfter(keys).frame,
            'the lost game, with the word the browser drew',
          );
        }
      }

      steps(basicWord).forEach(([, heard, labelled], at) => {
        const what = `after ${JSON.stringify(shown[at].keys)}`;
        assert.deepEqual(shown[at].heard, heard, `what was heard ${what}`);
        assert.equal(shown[at].label, labelled, `the label ${what}`);
      });

      const rows = await page.$$eval('#screen-rows > li', (items) =>
        items.map((item) => item.textContent),
      );
      assert.deepEqual(rows, wonRows, 'the list holds the 30 rows as read');
    });
  },
);

// A row of 80 characters: `text` from `column`, the frame's ▒ at both ends.
function row(text = '', column = 2) {
  return ('▒' + ' '.repeat(column - 2) + text).padEnd(79, ' ').slice(0, 79) + '▒';
}

// The word's two rows: `letters` above the bars of `places` (a blank place is a gap).
function wordRows(places, letters) {
  let bars = '';
  let above = '';
  Array.from(places).forEach((place, at) => {
    bars += ' ' + (place === ' ' ? ' ' : '─');
    above += ' ' + letters[at];
  });
  return [row(above, 44), row(bars, 44)];
}

// The page's reading of rows, its functions run in a context of their own: the document a
// stand-in that the script's log and list may be built in.
const reading = (() => {
  const inert = () => ({ appendChild: (child) => child });
  const document = {
    title: '',
    getElementById: inert,
    createElement: inert,
    createTextNode: inert,
    addEventListener() {},
  };
  const context = vm.createContext({ document });
  const script = new URL('../../web/screen-text.js', import.meta.url);
  vm.runInContext(fs.readFileSync(script, 'utf8'), context, { filename: script.pathname });
  // Arrays made in the context are copied into this one's, for the assertions.
  return {
    readScreen: (rows) => Array.from(context.readScreen(rows)),
    screenName: (read) => context.screenName(read),
  };
})();

test('the reading of a row, and of the word as it stands', () => {
  // What is shown from row 2 (the word's two rows from row 21), as it reads.
  const cases = [
    ['the frame alone', [row()], ['']],
    ['block letters', [row('▒▒█▀▒▒█  ▒▒█ ▒▒█  ▒▒▄▄▄▀▀', 6)], ['']],
    ['the ground', [row('^'.repeat(78))], ['']],
    ['an arrow and its word', [row('A E I O U Y  <---- Vowels', 30)], ['A E I O U Y Vowels']],
    ['an ellipsis', [row('Press any key ...', 5)], ['Press any key']],
    ['struck letters', [row('B C   F G', 30)], ['B C F G']],
    [
      'a mark of its own on a row with words',
      [row('Enter a letter!                    A ? Z', 5)],
      ['Enter a letter! A ? Z'],
    ],
    ['marks alone: the runner, the stem', [row('☺', 40), row('*', 8)], ['', '']],
    ['the box', [row('█       G A M E   O V E R       █', 24)], ['G A M E O V E R']],
    ['a word found in part', wordRows('kite', ' I  '), ['', 'blank, I, blank, blank']],
    [
      'two words, a mark given',
      wordRows("don't know", "D  'T  N W"),
      ['', "D, blank, blank, ', T, space, blank, N, blank, W"],
    ],
  ];
  for (const [what, rows, read] of cases) {
    const first = rows[1] && rows[1].includes('─') ? 20 : 1;
    const shown = Array(30).fill(row());
    shown.splice(first, rows.length, ...rows);
    assert.deepEqual(reading.readScreen(shown).slice(first, first + rows.length), read, what);
  }
});

test("the headless console's screens as read, and their names", () => {
  // Each screen of tests/screens/: its name and the rows that read as something (all of
  // them where `whole`).
  const screens = [
    {
      file: 'menu',
      name: 'Main menu',
      whole: true,
      rows: {
        8: 'Free to copy and share - pass it on to your friends!',
        11: 'Select an option',
        15: '(A) Intro screens',
        16: '(B) Help',
        17: '(C) Basic Play',
        18: '(D) Advanced Play',
        19: '(E) Misc Play',
        20: '(F) Add Misc Words (You build!)',
        21: '(Q)uit, BYE!',
        23: 'Enter a letter:',
        26: 'Version 1.0',
      },
    },
    { file: 'exit', name: 'Goodbye', whole: true, rows: { 25: 'Press any key to exit Ann' } },
    {
      file: 'help',
      name: 'Help',
      rows: {
        2: '(A)= INTRO SCREENS replay back the same screens as when 1rst started',
        5: '(B)= HELP is this HELP menu of course.',
        26: 'Press any key',
      },
    },
    {
      file: 'welcome',
      name: 'Welcome',
      rows: { 2: "Welcome to Zemko's Hangman Ver 1.0 !", 25: 'THANKS', 26: 'Press any key' },
    },
    {
      file: 'notice',
      name: 'Notice',
      rows: {
        8: 'This game is shareware. You are welcome to copy it as often as',
        25: 'Free to copy and share - pass it on to your friends!',
        26: 'Press any key',
      },
    },
  ];
  for (const { file, name, whole, rows } of screens) {
    const dump = new URL(`../screens/${file}.txt`, import.meta.url);
    const read = reading.readScreen(fs.readFileSync(dump, 'utf8').split('\n').slice(0, 30));
    if (whole) {
      assert.deepEqual(
        read,
        Array.from({ length: 30 }, (_, at) => rows[at] ?? ''),
        file,
      );
    } else {
      for (const [at, text] of Object.entries(rows)) assert.equal(read[at], text, `${file} ${at}`);
    }
    assert.equal(reading.screenName(read), name, file);
  }
});

test('the name of a screen, from its rows as read', () => {
  // The rows as read, those not given empty.
  const cases = [
    [{}, "Zemko's Hangman"],
    [{ 5: 'Enter name and press <ENTER>: Ann' }, 'Name prompt'],
    [{ 25: 'Press any key' }, 'Notice'],
    [{ 3: 'Add Misc Words', 12: 'More (Y/N)?' }, 'Add Misc Words'],
    [{ 2: 'Advanced Game Ann' }, 'Advanced game'],
    [{ 2: 'Basic Game Ann', 26: 'Wrong Guesses Left: 10' }, 'Basic game, 10 wrong guesses left'],
    [{ 2: 'Misc Game Ann', 26: 'Wrong Guesses Left: 1' }, 'Misc game, 1 wrong guess left'],
    [{ 2: 'Basic Game Ann', 26: 'Wrong Guesses Left: 0' }, 'Basic game, 0 wrong guesses left'],
    [
      { 2: 'Basic Game Ann', 10: 'G A M E O V E R', 22: "Your'e about DEAD! The word was: KITE" },
      'Basic game lost, play again?',
    ],
    [{ 2: 'Misc Game Ann', 10: 'G A M E O V E R', 21: 'K, I, T, E' }, 'Misc game won, play again?'],
    // The report of a fatal error over any screen.
    [
      {
        2: 'Misc Game Ann',
        12: 'hangman: Disk full in MISC.dat (write)',
        14: 'Hit any key to return to system',
      },
      'Error',
    ],
  ];
  for (const [rows, name] of cases) {
    const read = Array.from({ length: 30 }, (_, at) => rows[at] ?? '');
    assert.equal(reading.screenName(read), name, JSON.stringify(rows));
  }
});
