// The game offline. Every file the page needs is kept in a cache named for
// this build. A new build's worker fetches its files in the background and
// then waits: it takes over at the next launch, once no page of the old
// build is open, so a running game never has its files changed under it.
'use strict';
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'globetrot-' + VERSION;

self.addEventListener('install', (event) => {
  // The server has every file revalidated, so what the page has just loaded
  // is taken from the HTTP cache when it is still this build's.
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('globetrot-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page's own address may carry options (?seed=...): it is still the page.
  const navigate = request.mode === 'navigate';
  event.respondWith(caches.open(CACHE)
    .then((c) => c.match(navigate ? './' : request, navigate ? { ignoreSearch: true } : undefined))
    .then((hit) => hit || fetch(request)));
});
