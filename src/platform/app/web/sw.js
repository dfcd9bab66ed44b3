// The page's service worker: keeps the page and its files in a cache named after the build
// (the build fills in both names below), so the game starts and plays with no network. A new
// build is a new worker text, which the browser fetches on the next visit: it caches the new
// files, takes over at once and drops the caches of older builds.
"use strict";
const CACHE = "@SKY_CACHE@";
const CACHED = @SKY_CACHED@;

self.addEventListener("install", (event) => {
  // "no-cache" so that nothing the browser's HTTP cache kept from an older build slips in.
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(CACHED.map((url) => new Request(url, { cache: "no-cache" }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("skyswing-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  if (request.mode === "navigate") {
    // The page from the network while there is one (a newer build shows at once), else the
    // cached page, whatever its query (?seed=7 and the like are the game's options).
    event.respondWith(
      fetch(request).catch(() => caches.open(CACHE).then((cache) => cache.match("./", { ignoreSearch: true }))
        .then((page) => page || Response.error())),
    );
    return;
  }
  // Every other file's name changes with its content: the cached copy is the right one.
  event.respondWith(
    caches.open(CACHE).then((cache) => cache.match(request).then((hit) => hit || fetch(request))),
  );
});
