// Keeps the game for offline play. Every file but the few entry files is named with
// its content's hash (?v=), so one shared cache holds them for every version: the page
// puts each file there as it arrives (start package first, then the levels one by one)
// and this worker serves them from it. The entry files (the page, files.json, the
// manifest and icons) are kept per version, fetched past the HTTP cache at install.
// A new version installs beside the running one, with the start files it lacks, and
// takes over only when the page asks (at a return to the menu), never mid-level.
const VERSION = "@VERSION@";
const ENTRY_CACHE = "hidden-objects-entry-" + VERSION;
const FILES_CACHE = "hidden-objects-files";
const ENTRY = @ENTRY@;
const START = @START@;  // hashed names the first frame needs
const ALL = @ALL@;      // every hashed name of this version

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const entry = await caches.open(ENTRY_CACHE);
    await Promise.all(ENTRY.map(async (name) => {
      const response = await fetch(new Request(name, { cache: "reload" }));
      if (!response.ok) throw new Error(name + ": " + response.status);
      await entry.put(name, response);
    }));
    const files = await caches.open(FILES_CACHE);
    for (const name of START) {
      if (await files.match(name)) continue;
      const response = await fetch(new Request(name, { cache: "reload" }));
      if (!response.ok) throw new Error(name + ": " + response.status);
      await files.put(name, response);
    }
    // The first version takes over at once; a later one waits for the page's word.
    if (!self.registration.active) await self.skipWaiting();
  })());
});

self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) {
      if (key.startsWith("hidden-objects-entry-") && key !== ENTRY_CACHE) await caches.delete(key);
    }
    // Files no longer part of the game go; those this version shares with the last stay.
    const files = await caches.open(FILES_CACHE);
    const keep = new Set(ALL.map((name) => new URL(name, self.registration.scope).href));
    for (const request of await files.keys()) {
      if (!keep.has(request.url)) await files.delete(request);
    }
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  if (url.searchParams.has("v")) {
    event.respondWith((async () => {
      const files = await caches.open(FILES_CACHE);
      const hit = await files.match(request);
      if (hit) return hit;
      const response = await fetch(request);
      if (response.status === 200) files.put(request, response.clone()).catch(() => {});
      return response;
    })());
    return;
  }
  event.respondWith((async () => {
    const entry = await caches.open(ENTRY_CACHE);
    const hit = await entry.match(request, { ignoreSearch: true });
    return hit || fetch(request);
  })());
});
