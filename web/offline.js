// The page's offline copy, one cache per release. A release is copied whole into its own cache while
// the one before it still serves; only a complete copy is switched to, in one step (the worker's
// activation), and the older caches go then. Nothing is ever written into a cache that serves, so a
// browser closed while a release was being fetched opens the previous release whole, never a mix.
const RELEASE = "@SALVO_RELEASE@";
const CACHE = "salvo-" + RELEASE;
const VERSIONED = ["salvo.js", "salvo.wasm", "salvo.data", "salvo-later.js", "salvo-later.data"].map((file) => file + "?r=" + RELEASE);
const PAGE = ["index.html", "manifest.json", "icons/icon-192.png", "icons/icon-512.png", "icons/icon-maskable-512.png",
  "icons/apple-touch-icon.png", "icons/favicon-32.png"];

// The program and data of this release, both packages: the page fetched them just before (the worker
// is registered once the later package is in), so the browser's own cache answers; their names carry
// the release, so what it holds under them is of this release. The page is fetched anew and must name this release: a server
// caught half-way through publishing the next one fails the copy, to be tried again later.
async function copyRelease() {
  await caches.delete(CACHE);  // what an interrupted copy left
  const cache = await caches.open(CACHE);
  const fetched = await Promise.all([
    ...VERSIONED.map((file) => fetch(file, { cache: "force-cache" })),
    ...PAGE.map((file) => fetch(file, { cache: "no-cache" })),
  ]);
  const files = [...VERSIONED, ...PAGE];
  fetched.forEach((response, i) => {
    if (!response.ok) throw new Error(files[i] + ": " + response.status);
  });
  const page = await fetched[VERSIONED.length].clone().text();
  if (!page.includes(RELEASE)) throw new Error("the page on the server is of another release");
  await Promise.all(fetched.map((response, i) => cache.put(files[i], response)));
}

self.addEventListener("install", (event) => {
  event.waitUntil(copyRelease().then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("salvo") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// Served from this release's copy: any address of the page (whatever its query) is its index.html,
// the program and data by their release names; anything else goes to the network.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const url = new URL(request.url);
    const page = request.mode === "navigate" && /\/(index\.html)?$/.test(url.pathname);
    const kept = page ? await cache.match("index.html")
      : url.searchParams.has("r") ? await cache.match(request)
      : await cache.match(request, { ignoreSearch: true });
    return kept || fetch(request);
  })());
});
