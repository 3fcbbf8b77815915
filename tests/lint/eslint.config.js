// ESLint's rules for the page's scripts, the browser backend's page side and their tests
// (scripts/format.sh runs it from the top of the source tree); Prettier, with the top's
// .prettierrc.json, formats the same files.
import { readFileSync } from 'node:fs';
import js from '@eslint/js';
import globals from 'globals';

const read = (path) => readFileSync(new URL(`../../${path}`, import.meta.url), 'utf8');
const readonly = (names) => Object.fromEntries(names.map((name) => [name, 'readonly']));

// What emscripten's link gives a JavaScript library: its runtime, the program's exports
// (web/CMakeLists.txt) and the library's own $objects.
const exports = /EXPORTED_FUNCTIONS=\[([^\]]*)\]/.exec(read('web/CMakeLists.txt'));
if (!exports) throw new Error('web/CMakeLists.txt names no -sEXPORTED_FUNCTIONS=[...]');
const libraryObjects = [...read('console/browser/browser.js').matchAll(/^ {2}\$(\w+):/gm)];
const emscripten = readonly([
  'mergeInto',
  'LibraryManager',
  'Module',
  'FS',
  'Asyncify',
  'UTF8ToString',
  'stringToUTF8',
  'HEAPU8',
  'HEAP32',
  'HEAPU32',
  'HEAPF32',
  ...exports[1].split(','),
  ...libraryObjects.map((match) => match[1]),
]);

export default [
  js.configs.recommended,
  {
    // A catch may name the error it ignores.
    rules: { 'no-unused-vars': ['error', { caughtErrors: 'none' }] },
  },
  {
    // The page's classic scripts, which share the page's global scope: each names the
    // globals of the others that it uses (/* global */) and those it gives them (/* exported */).
    files: ['web/**/*.js'],
    languageOptions: { sourceType: 'script', globals: globals.browser },
  },
  {
    // Linked into the program by emscripten, which gives them its names.
    files: ['console/browser/*.js', 'bench/web/*.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.browser, ...emscripten } },
  },
  {
    // Added to the program's script ahead of emscripten's code (--pre-js).
    files: ['web/loader.js'],
    languageOptions: {
      globals: { ...globals.browser, ...emscripten, locateFile: 'readonly', abort: 'readonly' },
    },
  },
  {
    // Node's, driving Chromium: the functions they hand to the page run there, beside the
    // program.
    files: ['tests/web/*.mjs', 'tests/web/engines/*.mjs', 'bench/web/*.mjs', 'tests/lint/*.js'],
    languageOptions: {
      sourceType: 'module',
      globals: { ...globals.node, ...globals.browser, ...emscripten },
    },
  },
];
