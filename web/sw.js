// Keeps the game's files for offline play. After one visit every start is served from this
// cache, network or not. Each build stamps BUILD with a hash of the site's files (web/site.cmake),
// so a new build is a new worker with a new cache: it installs beside the running one, takes over
// at the next start (the page asks it to), and then the old cache is deleted.
"use strict";

const BUILD = "dev";
const CACHE = "tripile-" + BUILD;
// The files a start needs, kept at install; with LATER, every file of the site but this one
// (the build fails when the two lists and the site differ).
const FILES = [
  "./",
  "index.html",
  "a11y.js",
  "manifest.webmanifest",
  "Comfortaa-Bold.ttf",
  "privacy-policy.html",
  "privacy-policy.ar.html",
  "privacy-policy.de.html",
  "privacy-policy.es.html",
  "privacy-policy.fr.html",
  "privacy-policy.hi.html",
  "privacy-policy.id.html",
  "privacy-policy.it.html",
  "privacy-policy.ja.html",
  "privacy-policy.ko.html",
  "privacy-policy.pt-BR.html",
  "privacy-policy.ru.html",
  "privacy-policy.tr.html",
  "privacy-policy.vi.html",
  "privacy-policy.zh-Hans.html",
  "tripile.js",
  "tripile.wasm",
  "tripile.data",
  "icons/icon-192.png",
  "icons/favicon-32.png",
];
// The icons only adding the game to a home screen asks for: a first visit does not download
// them; they are kept when the browser fetches them.
const LATER = [
  "icons/icon-512.png",
  "icons/maskable-512.png",
  "icons/apple-touch-icon.png",
];

// The script fonts: fetched only when a text on screen needs one (the first visit downloads the
// fonts of the player's language only), kept from then on.
const FONTS = [
  "fonts/NotoSansArabic-Bold.ttf",
  "fonts/NotoSansDevanagari-Bold.ttf",
  "fonts/NotoSansCJKjp-Bold.otf",
];

const scope = new URL("./", self.location).href;
const cached = new Set(FILES.map((f) => new URL(f, scope).href));
const fonts = new Set([...FONTS, ...LATER].map((f) => new URL(f, scope).href));

self.addEventListener("install", (event) => {
  // "no-cache" revalidates what the first visit left in the browser's cache instead of
  // downloading it again, and never keeps a stale copy.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((f) => new Request(new URL(f, scope), { cache: "no-cache" })))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((n) => n.startsWith("tripile-") && n !== CACHE).map((n) => caches.delete(n)))));
});

self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  url.search = "";
  url.hash = "";
  if (fonts.has(url.href)) {
    event.respondWith(caches.open(CACHE).then((cache) => cache.match(url.href).then((hit) =>
      hit || fetch(request).then((resp) => {
        if (resp.ok) cache.put(url.href, resp.clone());
        return resp;
      }))));
    return;
  }
  // Only the game's own files; anything else (the remote configuration, say) is the network's.
  if (!cached.has(url.href)) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(url.href))
    .then((hit) => hit || fetch(request)));
});
