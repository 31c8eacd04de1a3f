// The browser build's figures beside the desktop build's, from one run of this script:
//   node bench/web_figures.mjs [--runs N] [--frames N]       (after scripts/build.sh web and release,
//                                                              and npm ci in tests/web)
//   node bench/web_figures.mjs --download-only [--runs N]    (the download figures alone)
// - download size: tripile.wasm + tripile.data (and tripile.js), raw, gzip -9 and the Brotli
//   copies the build made; and a first visit's bytes on the wire: everything the server sent
//   (headers included) to a new browser profile from opening the page until its service worker
//   has kept the site, with scripts/serve_web.py sending the compressed copies;
// - time from navigation to the first frame the game drew: a first visit (empty browser profile)
//   and a warm start (the same profile again: files from the service worker's cache);
// - level 50, as a returning player (the bot played level 1 first, so the consent form is
//   answered): the game's --stats line in headless Chromium (phone emulation, 390x844 at pixel
//   ratio 3, SwiftShader) and in the desktop build in a 390x844 window under Xvfb (llvmpipe), both
//   on the virtual clock of --dt 1/60, so that every frame of both simulates the same sixtieth of
//   a second whatever the software rasterisers' frame rates (the pile drops and settles alike),
//   and at the same log level.
// Prints a table of every run and the ranges, and writes build/web_figures.json.
import { readFileSync, writeFileSync, mkdtempSync, rmSync, statSync } from "node:fs";
import { gzipSync } from "node:zlib";
import { execFileSync } from "node:child_process";
import { tmpdir } from "node:os";
import path from "node:path";
import * as h from "../tests/web/harness.mjs";

const argv = process.argv.slice(2);
const option = (name, fallback) => {
  const i = argv.indexOf(name);
  return i >= 0 ? Number(argv[i + 1]) : fallback;
};
const RUNS = option("--runs", 3);
const FRAMES = option("--frames", 600);
const DT = "0.0166667";
const DESKTOP = path.join(h.ROOT, "build/release/tripile");
// Both builds log errors only: a log line that reaches the page's console costs 0.1-0.4 ms while
// DevTools listens (as here), where the desktop writes its lines for next to nothing.
const LOG_LEVEL = "error";

function sizes() {
  const out = {};
  for (const f of ["tripile.wasm", "tripile.data", "tripile.js"]) {
    const bytes = readFileSync(path.join(h.SITE, f));
    out[f] = { raw: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length,
               brotli: statSync(path.join(h.SITE, f + ".br")).size };
  }
  return out;
}

// A first visit as the server sees it: a new profile opens the page, the game draws, the service
// worker keeps every file of the site; the bytes of every answer the server sent meanwhile are
// added up.
async function firstVisitOnTheWire() {
  const server = await h.startServer(h.SITE, 0, { tally: true });
  const profile = h.tempProfile();
  const browser = await h.launch(profile);
  try {
    const page = await h.phonePage(browser);
    await page.goto(server.url);
    await firstFrameMs(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await h.sleep(1000);
    const errors = h.errorText(page);
    if (errors) throw new Error("the first visit logged errors: " + errors);
  } finally {
    await browser.close();
    h.removeProfile(profile);
  }
  await h.sleep(500);
  const sent = server.sent();
  await server.stop();
  return sent;
}

async function firstFrameMs(page) {
  await page.waitForFunction(() => performance.getEntriesByName("tripile-first-frame").length > 0, { timeout: 120000 });
  return page.evaluate(() => performance.getEntriesByName("tripile-first-frame")[0].startTime);
}

async function statsLine(page, ms) {
  const deadline = Date.now() + ms;
  for (;;) {
    const line = page.tripile.lines.find((l) => l.text.startsWith("{") && l.text.includes('"frame"') && l.text.includes('"p99"'));
    if (line) return JSON.parse(line.text);
    if (Date.now() > deadline) throw new Error("no --stats line from the page; last lines:\n" +
      page.tripile.lines.slice(-10).map((l) => l.text).join("\n"));
    await new Promise((r) => setTimeout(r, 250));
  }
}

async function browserRun(server) {
  const profile = h.tempProfile();
  const browser = await h.launch(profile);
  try {
    // First visit: the bot plays level 1 (and answers the consent form).
    let page = await h.phonePage(browser);
    await page.goto(server.url + "?autoplay&levels=1");
    const cold = await firstFrameMs(page);
    await h.waitForEvents(page, "level_end", 1, 180000);
    await h.waitForExit(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.close();
    // Warm start, straight into level 50 for a fixed number of frames.
    page = await h.phonePage(browser);
    await page.goto(server.url + `?level=50&frames=${FRAMES}&stats&dt=${DT}&log-level=${LOG_LEVEL}`);
    const warm = await firstFrameMs(page);
    const stats = await statsLine(page, 600000);
    const errors = h.errorText(page);
    await page.close();
    return { cold_first_frame_ms: cold, warm_first_frame_ms: warm, stats, errors };
  } finally {
    await browser.close();
    h.removeProfile(profile);
  }
}

function desktopRun() {
  const data = mkdtempSync(path.join(tmpdir(), "tripile-figures-"));
  try {
    const common = ["--data-dir", data, "--log-level", LOG_LEVEL];
    execFileSync(DESKTOP, [...common, "--headless", "--autoplay", "--levels", "1"], { stdio: ["ignore", "ignore", "inherit"] });
    const out = execFileSync("xvfb-run", ["-a", "-s", "-screen 0 1280x2000x24", DESKTOP, ...common, "--size", "390x844",
                                          "--dt", DT, "--level", "50", "--frames", String(FRAMES), "--stats"],
                             { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
    const line = out.split("\n").find((l) => l.includes('"frame"') && l.includes('"p99"'));
    if (!line) throw new Error("no --stats line from the desktop build: " + out);
    return JSON.parse(line);
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
}

const range = (xs, digits = 2) => {
  const lo = Math.min(...xs), hi = Math.max(...xs);
  return lo === hi ? lo.toFixed(digits) : `${lo.toFixed(digits)}-${hi.toFixed(digits)}`;
};

const wire = [];
for (let i = 0; i < RUNS; i++) {
  wire.push(await firstVisitOnTheWire());
  console.log(`first visit ${i + 1}: ${(wire.at(-1) / 1e6).toFixed(3)} MB on the wire`);
}
if (argv.includes("--download-only")) {
  const size = sizes();
  for (const [f, s] of Object.entries(size))
    console.log(`${f}: ${(s.raw / 1e6).toFixed(3)} MB raw, ${(s.gzip / 1e6).toFixed(3)} MB gzip -9, ${(s.brotli / 1e6).toFixed(3)} MB Brotli`);
  console.log(`first visit on the wire: ${range(wire.map((b) => b / 1e6), 3)} MB`);
  process.exit(0);
}
const server = await h.startServer();
const runs = [];
try {
  for (let i = 0; i < RUNS; i++) {
    const web = await browserRun(server);
    const desktop = desktopRun();
    runs.push({ web, desktop });
    const w = web.stats, d = desktop;
    console.log(`run ${i + 1}: first frame ${web.cold_first_frame_ms.toFixed(0)} ms cold, ${web.warm_first_frame_ms.toFixed(0)} ms warm;` +
                ` game_work p50/p99 web ${w.game_work.p50}/${w.game_work.p99} ms, desktop ${d.game_work.p50}/${d.game_work.p99} ms;` +
                ` frame p50/p99 web ${w.frame.p50}/${w.frame.p99} ms` + (web.errors ? `; console errors: ${web.errors}` : ""));
  }
} finally {
  await server.stop();
}

const size = sizes();
const MB = (n) => (n / 1e6).toFixed(2);
const pick = (f) => runs.map(f);
const table = [
  ["download, tripile.wasm + tripile.data, raw", `${MB(size["tripile.wasm"].raw + size["tripile.data"].raw)} MB (wasm ${MB(size["tripile.wasm"].raw)}, data ${MB(size["tripile.data"].raw)}; js ${MB(size["tripile.js"].raw)})`],
  ["download, tripile.wasm + tripile.data, gzip -9", `${MB(size["tripile.wasm"].gzip + size["tripile.data"].gzip)} MB (wasm ${MB(size["tripile.wasm"].gzip)}, data ${MB(size["tripile.data"].gzip)}; js ${MB(size["tripile.js"].gzip)})`],
  ["download, tripile.wasm + tripile.data, Brotli", `${MB(size["tripile.wasm"].brotli + size["tripile.data"].brotli)} MB (wasm ${MB(size["tripile.wasm"].brotli)}, data ${MB(size["tripile.data"].brotli)}; js ${MB(size["tripile.js"].brotli)})`],
  ["first visit on the wire, every file as served (compressed)", `${range(wire.map((b) => b / 1e6), 3)} MB`],
  ["navigation to first frame, first visit", `${range(pick((r) => r.web.cold_first_frame_ms), 0)} ms`],
  ["navigation to first frame, warm start", `${range(pick((r) => r.web.warm_first_frame_ms), 0)} ms`],
];
for (const key of ["game_work", "frame", "physics_step", "render", "update"]) {
  if (!runs[0].web.stats[key]) continue;
  table.push([`level 50 ${key} p50 / p99, browser`, `${range(pick((r) => r.web.stats[key].p50))} / ${range(pick((r) => r.web.stats[key].p99))} ms`]);
  table.push([`level 50 ${key} p50 / p99, desktop`, `${range(pick((r) => r.desktop[key].p50))} / ${range(pick((r) => r.desktop[key].p99))} ms`]);
}
table.push(["level 50 game_work p50 browser / desktop", range(pick((r) => r.web.stats.game_work.p50 / r.desktop.game_work.p50))]);
table.push(["level 50 game_work p99 browser / desktop", range(pick((r) => r.web.stats.game_work.p99 / r.desktop.game_work.p99))]);

console.log(`\n${RUNS} runs, ${FRAMES} frames of level 50 each\n`);
for (const [k, v] of table) console.log(`| ${k} | ${v} |`);
const out = path.join(h.ROOT, "build/web_figures.json");
writeFileSync(out, JSON.stringify({ runs: RUNS, frames: FRAMES, size, first_visit_wire_bytes: wire, results: runs }, null, 2));
console.log(`\nwrote ${out}`);
