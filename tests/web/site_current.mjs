// Fails when a file that the page is made of (web/, the program's C++ and its word files)
// changed after the site was last built, so that the page tests never test an old page:
// cmake --build build-web makes it anew. The site's build leaves site.built beside it.
import { readdirSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('../..', import.meta.url));
const site = process.env.HANGMAN_SITE;
// What the page is made of; the window's backend is the desktop's alone.
const sources = [
  'CMakeLists.txt',
  'web',
  'console',
  'draw',
  'words',
  'figure',
  'game',
  'shell',
  'data/Word.dat',
  'data/ADVWORD.DAT',
];
const skipped = new Set(['node_modules', join('console', 'window')]);

function* files(path) {
  if (!statSync(path).isDirectory()) {
    yield path;
    return;
  }
  for (const entry of readdirSync(path)) {
    const inside = join(path, entry);
    // An editor's files (.name.swp) are none of the page's.
    if (entry.startsWith('.') || skipped.has(entry) || skipped.has(relative(root, inside))) {
      continue;
    }
    yield* files(inside);
  }
}

let built;
try {
  built = statSync(`${site}.built`).mtimeMs;
} catch {
  console.error(`the page in ${site} has not been built: cmake --build build-web`);
  process.exit(1);
}
const newer = sources
  .flatMap((source) => [...files(join(root, source))])
  .filter((path) => statSync(path).mtimeMs > built)
  .map((path) => relative(root, path));
if (newer.length > 0) {
  console.error(
    `the page in ${site} is older than ${newer.join(', ')}: build it anew first ` +
      '(cmake --build build-web)',
  );
  process.exit(1);
}
