// The site's service worker: every file of the site is kept, so that a program's page opens and
// runs with no network. The build writes this file with its list of files and a version made
// from their contents: a new build is a new worker, which takes the new files and drops the
// old ones.
'use strict';

const CACHE = 'flight-displays-@SCR_SITE_VERSION@';
const FILES = [@SCR_SITE_FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('flight-displays-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The kept file when there is one (the page's parameters are not part of a file's name), else
// the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, {ignoreSearch: true}))
    .then((kept) => kept ?? fetch(request)));
});
