// The page's offline copy: every file of the game is kept on first load; later loads are served
// from the copy, and the copy is refreshed in the background whenever the network answers.
const CACHE = "salvo-v1";
const FILES = ["./", "index.html", "salvo.js", "salvo.wasm", "salvo.data", "manifest.json"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const kept = await cache.match(event.request, {ignoreSearch: true});
    const fresh = fetch(event.request).then((response) => {
      if (response.ok) cache.put(event.request, response.clone());
      return response;
    }).catch(() => kept);
    return kept || fresh;
  }));
});
