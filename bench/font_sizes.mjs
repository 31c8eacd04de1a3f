// What the script fonts add to the browser site, and what a first visit downloads in each
// language: node bench/font_sizes.mjs [site folder] (after scripts/build.sh web).
// - each font of site/fonts/: raw, gzip -9 and brotli (quality 11) bytes, and their total against
//   the fonts' budget of 1.5 MB compressed;
// - a first visit: every file the service worker keeps at install (its FILES list), plus the
//   fonts a language's texts need (fetched when first drawn), brotli, beside the browser's 3.0 MB
//   budget for it (which the rest of the site must meet: the fonts' part is shown apart).
// Prints a table; exits 1 when the fonts exceed their budget.
import { readFileSync, readdirSync } from "node:fs";
import { brotliCompressSync, gzipSync, constants } from "node:zlib";
import path from "node:path";
import { fileURLToPath } from "node:url";

const root = path.join(path.dirname(fileURLToPath(import.meta.url)), "..");
const site = process.argv[2] || path.join(root, "build/web/site");
const MB = 1e6;
const FONTS_BUDGET = 1.5 * MB;
const FIRST_VISIT_BUDGET = 3.0 * MB;
// The script fonts each language's texts draw with (the rest is Comfortaa, in tripile.data).
const LANGUAGE_FONTS = {
  en: [], es: [], "pt-BR": [], fr: [], de: [], it: [], ru: [], tr: [], id: [], vi: [],
  ar: ["NotoSansArabic-Bold.ttf"],
  hi: ["NotoSansDevanagari-Bold.ttf"],
  ja: ["NotoSansCJKjp-Bold.otf"], ko: ["NotoSansCJKjp-Bold.otf"], "zh-Hans": ["NotoSansCJKjp-Bold.otf"],
};

function measure(file) {
  const bytes = readFileSync(file);
  return {
    raw: bytes.length,
    gzip: gzipSync(bytes, { level: 9 }).length,
    brotli: brotliCompressSync(bytes, {
      params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
    }).length,
  };
}
const kb = (n) => (n / 1000).toFixed(1).padStart(9) + " kB";
let failed = false;

const fonts = {};
for (const f of readdirSync(path.join(site, "fonts")).sort()) fonts[f] = measure(path.join(site, "fonts", f));
console.log("font".padEnd(32) + "raw".padStart(12) + "gzip".padStart(12) + "brotli".padStart(12));
const total = { raw: 0, gzip: 0, brotli: 0 };
for (const [f, s] of Object.entries(fonts)) {
  console.log(f.padEnd(32) + kb(s.raw) + kb(s.gzip) + kb(s.brotli));
  for (const k of Object.keys(total)) total[k] += s[k];
}
console.log("all fonts".padEnd(32) + kb(total.raw) + kb(total.gzip) + kb(total.brotli) +
            `   budget ${kb(FONTS_BUDGET).trim()} brotli: ${total.brotli <= FONTS_BUDGET ? "within" : "OVER"}`);
failed ||= total.brotli > FONTS_BUDGET;

// The worker's install list, as web/site.cmake reads it.
const worker = readFileSync(path.join(site, "sw.js"), "utf8");
const listed = [...worker.match(/const FILES = \[([^\]]*)\]/)[1].matchAll(/"([^"]+)"/g)]
  .map((m) => m[1]).filter((f) => f !== "./");
let base = 0;
for (const f of listed) base += measure(path.join(site, f)).brotli;
console.log(`\nfirst visit (brotli): the worker's ${listed.length} files ${kb(base).trim()}, plus the fonts of the language`);
for (const [lang, names] of Object.entries(LANGUAGE_FONTS)) {
  const extra = names.reduce((n, f) => n + fonts[f].brotli, 0);
  const all = base + extra;
  console.log(lang.padEnd(10) + kb(all) + `  (fonts ${kb(extra).trim()})   budget ` +
              `${kb(FIRST_VISIT_BUDGET).trim()}: ${all <= FIRST_VISIT_BUDGET ? "within" : "over"}`);
}
process.exit(failed ? 1 : 0);
