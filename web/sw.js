// Keeps the whole game in the browser's cache: after the first visit it
// starts with no network. Each build has its own cache; older ones go.
const CACHE = 'tuvis-@BUILD@';
const FILES = [@FILES@];

self.addEventListener('install', (event) => {
  // Past the HTTP cache, so a new build never keeps an old file.
  const fresh = FILES.map((f) => new Request(f, {cache: 'reload'}));
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(fresh)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('tuvis-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE)
      .then((c) => c.match(request, {ignoreSearch: true}))
      .then((hit) => hit || fetch(request)));
});
