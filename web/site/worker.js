// SPDX-License-Identifier: BSD-2-Clause
// The service worker of the served site: it keeps every file of the site,
// so that after one visit every game plays without the network.
//
// The assembler puts SITE in front of this file: the files of the site,
// relative to this worker, and the cache they are kept in, named by their
// content. A new build has another name, and so another worker, which the
// browser installs on the next visit: it fills its own cache, takes over
// from the old worker at once and deletes the old worker's cache. What is
// not in the cache (nothing, on a site that is whole) goes to the network.
"use strict";

// Every build of this site at this address, and no other site's.
const OURS = `consolegames ${self.registration.scope} `;
const CACHE = OURS + SITE.build;

self.addEventListener("install", (event) => {
  // From the server, not from the browser's HTTP cache: an older file
  // there would be kept under the new build's name.
  const requests = SITE.files.map((file) => new Request(file, { cache: "reload" }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  const old = (name) => name.startsWith(OURS) && name !== CACHE;
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter(old).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener("fetch", (event) => {
  const { request } = event;
  if (request.method !== "GET" || !request.url.startsWith(self.registration.scope)) return;
  event.respondWith(kept(request).then((response) => response ?? fetch(request)));
});

// The site's address itself is its start page. An old worker still
// serving a page finds its cache gone, and the network serves it: opening
// the cache would make it anew, empty, and leave it behind.
function kept(request) {
  const url = new URL(request.url);
  url.hash = "";
  if (url.href === self.registration.scope) url.href += "index.html";
  return caches.match(url.href, { cacheName: CACHE, ignoreSearch: true });
}
