// The page's service worker: keeps the game for offline play after the first visit. The page is
// asked of the network first (a new version shows on the next visit) and comes from the cache
// when there is no network; every other file has its content's hash in its name, so the kept
// copy is always right. scripts/pack-web fills in the version and the list.
const VERSION = 'BB_VERSION';
const FILES = ['BB_FILES'];
const CACHE = 'brambleby-' + VERSION;
const PAGE = new URL('./', self.location).href;

self.addEventListener('install', (event) => {
  // The files come from the browser's cache when the page has just loaded them.
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('brambleby-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          event.waitUntil(caches.open(CACHE).then((cache) => cache.put(PAGE, copy)));
        }
        return response;
      })
      .catch(() => caches.match(PAGE).then((kept) => kept || Response.error())));
    return;
  }
  event.respondWith(caches.match(request, { ignoreSearch: true }).then((kept) => kept || fetch(request)));
});
