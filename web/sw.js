// Keeps the game in the browser: after the first visit it starts with no
// network. Each build has its own cache, named by a hash of its files, and
// each file is kept once, checked against its hash: it comes from the last
// build's cache when unchanged, else from the browser's HTTP cache (the
// page has just loaded it), and from the network only when neither has it.
// A new build waits until the page asks for it (outside a level).
const BUILD = '@BUILD@';
const CACHE = 'tuvis-build-' + BUILD;
const FILES = @FILES@;  // path -> SHA-256 of its bytes; './' is the page

const hex = (buf) => Array.from(new Uint8Array(buf), (b) => b.toString(16).padStart(2, '0')).join('');

async function matches(response, hash) {
  if (!response || !response.ok) return null;
  const bytes = await response.clone().arrayBuffer();
  return hex(await crypto.subtle.digest('SHA-256', bytes)) === hash ? response : null;
}

async function keep(cache, path, hash) {
  const url = new URL(path, self.registration.scope).href;
  for (const name of await caches.keys()) {
    if (!name.startsWith('tuvis-') || name === CACHE) continue;
    const old = await matches(await (await caches.open(name)).match(url), hash);
    if (old) return cache.put(url, old);
  }
  for (const mode of ['force-cache', 'no-cache', 'reload']) {
    let response = null;
    try {
      response = await matches(await fetch(url, {cache: mode}), hash);
    } catch (e) {}
    if (response) return cache.put(url, response);
  }
  throw new Error(`${path} does not match this build`);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await Promise.all(Object.entries(FILES).map(([path, hash]) => keep(cache, path, hash)));
    // The first copy starts at once, and so does the first after a worker
    // of the kind that cannot be asked (its caches have no build names);
    // an update waits to be asked.
    const askable = (await caches.keys()).some((k) => k.startsWith('tuvis-build-') && k !== CACHE);
    if (!self.registration.active || !askable) await self.skipWaiting();
  })());
});

self.addEventListener('message', (event) => {
  // Held open until it is done: a worker stopped right after the message
  // would otherwise leave the new build waiting.
  if (event.data && event.data.type === 'activate') event.waitUntil(self.skipWaiting());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('tuvis-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  // The page, however it is asked for.
  const page = request.mode === 'navigate' || url.pathname.endsWith('/index.html');
  const key = page ? new URL('./', self.registration.scope).href : url.origin + url.pathname;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(key);
    if (hit) return hit;
    // Files the page needs only now and then (the plain pack, big icons).
    const response = await fetch(request);
    if (response.ok && !page && url.pathname.startsWith(new URL(self.registration.scope).pathname)) {
      cache.put(key, response.clone()).catch(() => {});
    }
    return response;
  })());
});
