// Keeps the game's files for offline play. After one visit every start is served from this
// cache, network or not. Each build stamps BUILD with a hash of the site's files (web/site.cmake),
// so a new build is a new worker with a new cache: it installs beside the running one, takes over
// at the next start (the page asks it to), and then the old cache is deleted.
"use strict";

const BUILD = "dev";
const CACHE = "tripile-" + BUILD;
// Every file of the site but this one; the build fails when this list and the site differ.
const FILES = [
  "./",
  "index.html",
  "manifest.webmanifest",
  "privacy-policy.html",
  "tripile.js",
  "tripile.wasm",
  "tripile.data",
  "icons/icon-192.png",
  "icons/icon-512.png",
  "icons/maskable-512.png",
  "icons/apple-touch-icon.png",
  "icons/favicon-32.png",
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
const fonts = new Set(FONTS.map((f) => new URL(f, scope).href));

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
