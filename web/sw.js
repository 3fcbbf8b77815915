// The page's service worker: keeps every file of the site from the first visit on, so that
// the game loads and plays with the network gone. A new build is a new cache, whole.
const cacheName = 'hangman-@VERSION@';
// Each file kept, with the SHA-256 of this build's copy.
const files = @FILES@;

function hex(digest) {
  return Array.from(new Uint8Array(digest), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// This build's copy of a file: the one the page loaded a moment ago, from the browser's
// cache, so that the first visit asks for nothing twice; if that is not this build's, the
// server's.
async function thisBuilds(address, hash) {
  for (const cache of ['force-cache', 'reload']) {
    const response = await fetch(address, { cache });
    if (response.ok && hex(await crypto.subtle.digest('SHA-256', await response.clone()
      .arrayBuffer())) === hash) return response;
  }
  throw new Error(`${address} is not of this build`);
}

async function keepAll() {
  // The page is kept from the address it was loaded at.
  const pages = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
  const page = pages.map((client) => new URL(client.url))
    .find((url) => url.pathname === new URL('./', self.location).pathname ||
                   url.pathname === new URL('./index.html', self.location).pathname);
  const cache = await caches.open(cacheName);
  await Promise.all(Object.entries(files).map(async ([file, hash]) => {
    const address = file === './' && page ? page.origin + page.pathname + page.search : file;
    await cache.put(file, await thisBuilds(address, hash));
  }));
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
  event.waitUntil(Promise.all([routed, keepAll()]).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((name) => name.startsWith('hangman-') && name !== cacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  const asked = url.pathname.endsWith('/index.html') ? new URL('./', url).href : event.request;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(asked, { ignoreSearch: true, ignoreVary: true }))
    .then((kept) => kept || fetch(event.request)));
});
