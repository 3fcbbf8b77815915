// Links of word lists for the page tests: the words' own format, made here with Node's zlib,
// and the README's 40 spelling words.
import zlib from 'node:zlib';

export const spellingWords = [
  'apple',
  'banana',
  'ice cream',
  "o'clock",
  'school',
  'pencil',
  'teacher',
  'window',
  'garden',
  'kitten',
  'rabbit',
  'yellow',
  'purple',
  'orange',
  'summer',
  'winter',
  'friend',
  'because',
  'little',
  'people',
  'birthday',
  'football',
  'rainbow',
  'snowman',
  'dinosaur',
  'elephant',
  'giraffe',
  'sandwich',
  'umbrella',
  'bicycle',
  'library',
  'holiday',
  'monday',
  'saturday',
  'thursday',
  'tomorrow',
  'yesterday',
  'chocolate',
  'seaside',
  'tooth brush',
];

// The link of `words` at `base`: the version byte and the list, one a line, deflated;
// `list` (a string of code-page-437 characters as Latin-1, or the bytes) replaces it whole.
export function linkOf(base, words, { version = 1, list = words.join('\n') } = {}) {
  const bytes = Buffer.isBuffer(list) ? list : Buffer.from(list, 'latin1');
  const payload = Buffer.concat([Buffer.from([version]), zlib.deflateSync(bytes)]);
  return `${base}#words=${payload.toString('base64url')}`;
}
