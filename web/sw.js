// The page's service worker: keeps every file of the site from the first visit on, so that
// the game loads and plays with the network gone. A new build is a new cache, whole, and
// each copy of the site on a server (a folder each) has caches of its own.
const scope = self.registration.scope;
const cacheName = `hangman-@VERSION@ ${scope}`;
// The room the words need beside the kept files: a full MISC.dat, 32767 records of 15
// bytes. Where the browser gives less, the site is not kept, so that the words are.
const wordsRoom = 32767 * 15;
const tooLittleRoom = 'this browser gives the game too little storage';
// Each file kept, with the SHA-256 of this build's copy.
const files = @FILES@;

function hex(digest) {
  return Array.from(new Uint8Array(digest), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// This build's copy of a file and its size: the one the page loaded a moment ago, from the
// browser's cache, so that the first visit asks for nothing twice; if that is not this
// build's, the server's.
async function thisBuilds(address, hash) {
  for (const cache of ['force-cache', 'reload']) {
    const response = await fetch(address, { cache });
    const bytes = response.ok ? await response.clone().arrayBuffer() : null;
    if (bytes && hex(await crypto.subtle.digest('SHA-256', bytes)) === hash) {
      return { response, size: bytes.byteLength };
    }
  }
  throw new Error(`${address} is not of this build`);
}

async function keepAll() {
  // The page is kept from the address it was loaded at.
  const pages = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
  const page = pages.map((client) => new URL(client.url))
    .find((url) => url.pathname === new URL('./', self.location).pathname ||
                   url.pathname === new URL('./index.html', self.location).pathname);
  const kept = await Promise.all(Object.entries(files).map(async ([file, hash]) => {
    const address = file === './' && page ? page.origin + page.pathname + page.search : file;
    return { file, ...await thisBuilds(address, hash) };
  }));
  const size = kept.reduce((sum, { size: each }) => sum + each, 0);
  const { quota, usage } = navigator.storage && navigator.storage.estimate
    ? await navigator.storage.estimate() : {};
  if (quota !== undefined && quota - usage < size + wordsRoom) {
    throw new Error(tooLittleRoom);
  }
  // Whole or not at all: a cache cut short by a full disk would only take the words' room.
  const cache = await caches.open(cacheName);
  try {
    await Promise.all(kept.map(({ file, response }) => cache.put(file, response)));
  } catch (error) {
    // The files first, one by one: a cache deleted whole frees its room only once the
    // worker lets go of it.
    await Promise.all((await cache.keys()).map((request) => cache.delete(request)));
    await caches.delete(cacheName);
    throw error.name === 'QuotaExceededError' ? new Error(tooLittleRoom) : error;
  }
}

async function isWhole() {
  const cache = await caches.open(cacheName);
  const found = await Promise.all(Object.keys(files).map((file) => cache.match(file)));
  return found.every(Boolean);
}

// Keeps the site, or tells the pages why it cannot.
async function keepOrSay() {
  try {
    await keepAll();
  } catch (error) {
    const pages = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
    const why = (error.message || error.name).replace(/\.$/, '');
    for (const page of pages) page.postMessage({ notKept: why });
    throw error;
  }
}

// This scope's caches of other builds; before the names carried the scope, a cache named by
// its build alone, when every file it holds is this scope's.
async function olderCaches() {
  const names = (await caches.keys()).filter((name) => name !== cacheName);
  const older = await Promise.all(names.map(async (name) => {
    if (name.endsWith(` ${scope}`) && name.startsWith('hangman-')) return true;
    if (!/^hangman-[0-9a-f]+$/.test(name)) return false;
    const requests = await (await caches.open(name)).keys();
    return requests.every((request) => request.url.startsWith(scope));
  }));
  return names.filter((name, index) => older[index]);
}

// Where the browser can, it takes the kept files from the cache itself, without starting the
// worker, so that a repeat visit costs what one from the browser's own cache does. The page's
// other addresses (index.html, an address with a query) are the fetch handler's.
function routes() {
  return Object.keys(files).map((file) => ({
    condition: { urlPattern: new URLPattern({ pathname: new URL(file, self.location).pathname,
                                              search: '' }),
                 requestMethod: 'GET' },
    source: { cacheName },
  }));
}

self.addEventListener('install', (event) => {
  const routed = event.addRoutes ? event.addRoutes(routes()).catch(() => {}) : null;
  event.waitUntil(Promise.all([routed, keepOrSay()]));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(olderCaches()
    .then((names) => Promise.all(names.map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// Each visit online asks: kept files gone (cleared by the browser or the player) are kept
// again. A new build waits while pages of the one before are open, so that a page is
// served its own build's files; a page that opens at the start picture, alone, has it take
// over (and loads again).
self.addEventListener('message', (event) => {
  if (event.data === 'keep') {
    event.waitUntil(isWhole().then((whole) => whole || keepOrSay()).catch(() => {}));
  } else if (event.data === 'take over') {
    event.waitUntil(self.clients.matchAll({ type: 'window', includeUncontrolled: true })
      .then((pages) => pages.length === 1 && self.skipWaiting()));
  }
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  const asked = url.pathname.endsWith('/index.html') ? new URL('./', url).href : event.request;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(asked, { ignoreSearch: true, ignoreVary: true }))
    .then((kept) => kept || fetch(event.request)));
});
