// What the browser tests share: the site's server, Debian's Chromium driven by puppeteer-core
// in phone emulation, the page's console as lines, and touch taps over the DevTools protocol.
import { spawn, execFileSync } from "node:child_process";
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const SITE = process.env.TRIPILE_WEB_SITE || path.join(ROOT, "build/web/site");
export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// The browser: TRIPILE_CHROMIUM, else the first chromium on PATH.
export function findChromium() {
  const named = process.env.TRIPILE_CHROMIUM;
  if (named) {
    if (!existsSync(named)) throw new Error(`TRIPILE_CHROMIUM=${named} does not exist`);
    return named;
  }
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch { /* next */ }
  }
  throw new Error("no chromium on PATH (apt-get install chromium, or set TRIPILE_CHROMIUM)");
}

// scripts/serve_web.py on a free port (or the one given, to bring a stopped server back on the
// same origin). Resolves once it prints its address. With `tally`, the server counts what it
// sends: sent() gives the bytes of every answer sent so far.
export function startServer(dir = SITE, port = 0, { tally = false } = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn("python3", [path.join(ROOT, "scripts/serve_web.py"), "--quiet", "--port", String(port),
                                    ...(tally ? ["--tally"] : []), dir],
                        { stdio: ["ignore", "pipe", "inherit"] });
    let out = "";
    let sent = 0, serving = false, pending = "";
    child.on("error", reject);
    child.on("exit", (code) => reject(new Error(`serve_web.py exited with ${code} before serving: ${out}`)));
    child.stdout.on("data", (chunk) => {
      out += chunk;
      pending += chunk;
      const lines = pending.split("\n");
      pending = lines.pop();
      for (const line of lines) {
        const n = /^sent (\d+)$/.exec(line);
        if (n) sent += Number(n[1]);
      }
      const m = out.match(/at (http:\/\/127\.0\.0\.1:(\d+)\/)/);
      if (!m || serving) return;
      serving = true;
      child.removeAllListeners("exit");
      resolve({
        url: m[1],
        port: Number(m[2]),
        sent: () => sent,
        stop: () => new Promise((done) => {
          if (child.exitCode !== null) return done();
          child.once("exit", () => done());
          child.kill("SIGTERM");
        }),
      });
    });
  });
}

export function tempProfile() {
  return mkdtempSync(path.join(tmpdir(), "tripile-chromium-"));
}

export function removeProfile(dir) {
  rmSync(dir, { recursive: true, force: true });
}

// Headless Chromium as the machine notes require: software WebGL (SwiftShader), no background
// connections (the network here is closed), --no-sandbox only when running as root; `extra`
// flags after those.
export function launch(profile, extra = []) {
  const args = [
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-quic", "--no-first-run", "--no-default-browser-check", "--mute-audio",
    "--autoplay-policy=user-gesture-required", ...extra,
  ];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  return puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    userDataDir: profile,
    args,
    defaultViewport: PHONE,
    protocolTimeout: 120000,
  });
}

// A page with its console collected: every message as {type, text}, plus uncaught exceptions
// and failed requests as errors.
export async function phonePage(browser) {
  const page = await browser.newPage();
  await page.setViewport(PHONE);
  const console_ = { lines: [], errors: [], waiters: [] };
  const add = (type, text) => {
    console_.lines.push({ type, text });
    if (type === "error") console_.errors.push(text);
    for (const w of [...console_.waiters]) w(type, text);
  };
  page.on("console", (m) => add(m.type(), m.text()));
  page.on("pageerror", (e) => add("error", "uncaught: " + (e?.message ?? e)));
  page.on("requestfailed", (r) => add("requestfailed", `${r.url()}: ${r.failure()?.errorText}`));
  page.tripile = console_;
  return page;
}

// A phone page (as phonePage) opened at `url`.
export async function openPhone(browser, url) {
  const page = await phonePage(browser);
  await page.goto(url);
  return page;
}

// Lets go of what a test file's cases shared: its browser, its server (if one still runs) and
// its profile folder.
export async function closeAll({ browser, server, profile }) {
  await browser?.close();
  await server?.stop();
  if (profile) removeProfile(profile);
}

// Forgets what was collected so far (for the next step of a test on the same page).
export function clearConsole(page) {
  page.tripile.lines.length = 0;
  page.tripile.errors.length = 0;
}

// JSON event lines the game printed ({"event": ...}), in order.
export function events(page, name) {
  const out = [];
  for (const { type, text } of page.tripile.lines) {
    if (type !== "log" || !text.startsWith("{")) continue;
    try {
      const e = JSON.parse(text);
      if (!name || e.event === name) out.push(e);
    } catch { /* not an event line */ }
  }
  return out;
}

// Resolves with what `probe` gives once it gives something (checked at once and after every
// console line); rejects after `ms` with the message `timeoutMessage()` makes.
function waitForConsole(page, probe, ms, timeoutMessage) {
  return new Promise((resolve, reject) => {
    const check = () => {
      const found = probe();
      if (found) {
        finish();
        resolve(found);
      }
    };
    const timer = setTimeout(() => {
      finish();
      reject(new Error(timeoutMessage()));
    }, ms);
    const finish = () => {
      clearTimeout(timer);
      const i = page.tripile.waiters.indexOf(check);
      if (i >= 0) page.tripile.waiters.splice(i, 1);
    };
    page.tripile.waiters.push(check);
    check();
  });
}

// Waits until `count` events named `name` have been printed; rejects after `ms` with what the
// console showed, so a failure says where the game stood.
export function waitForEvents(page, name, count = 1, ms = 90000) {
  return waitForConsole(page, () => {
    const found = events(page, name);
    return found.length >= count ? found : null;
  }, ms, () => {
    const tail = page.tripile.lines.slice(-25).map((l) => `  ${l.type}: ${l.text}`).join("\n");
    return `no ${count}x "${name}" within ${ms / 1000} s; the console's last lines:\n${tail}`;
  });
}

// Waits until a run that ends by itself (--levels, --frames) has ended: its saves are then in
// IndexedDB and the page may close.
export async function waitForExit(page, ms = 60000) {
  await waitForConsole(page, () => page.tripile.lines.some((l) => l.text.startsWith("Tripile: the game ended")),
                       ms, () => `the game did not end within ${ms / 1000} s`);
}

// A finger's tap at a point in CSS pixels of the canvas (its top-left corner the origin), as
// a phone's browser sends it: touchStart and touchEnd through Input.dispatchTouchEvent.
export async function tap(page, x, y) {
  const box = await page.$eval("#canvas", (c) => { const r = c.getBoundingClientRect(); return { x: r.left, y: r.top }; });
  const client = await page.createCDPSession();
  const point = { x: box.x + x, y: box.y + y, radiusX: 4, radiusY: 4, force: 1, id: 0 };
  await client.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [point] });
  await new Promise((r) => setTimeout(r, 80));
  await client.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await client.detach();
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The console's errors, one a line, for an assertion's message.
export function errorText(page) {
  return page.tripile.errors.join("\n");
}

// A copy of the site in a temporary folder whose settings.json (inside tripile.data) has
// `changes` merged into its top level. The new text is the old one's length (written compact,
// padded with blanks), so the package's file table in tripile.js stays right. Returns the
// folder; the caller removes it.
export function siteWithSettings(changes) {
  const dir = mkdtempSync(path.join(tmpdir(), "tripile-site-"));
  cpSync(SITE, dir, { recursive: true });
  const original = readFileSync(path.join(ROOT, "assets/settings.json"));
  const dataFile = path.join(dir, "tripile.data");
  const data = readFileSync(dataFile);
  const at = data.indexOf(original);
  if (at < 0 || data.indexOf(original, at + 1) >= 0) throw new Error("assets/settings.json is not once in tripile.data: rebuild the site");
  const text = Buffer.from(JSON.stringify({ ...JSON.parse(original), ...changes }));
  if (text.length > original.length) throw new Error("the changed settings do not fit in the old one's length");
  Buffer.concat([text, Buffer.alloc(original.length - text.length, " ")]).copy(data, at);
  writeFileSync(dataFile, data);
  // The compressed copies hold the old package: without them the server sends the changed one.
  for (const copy of [".br", ".gz"]) rmSync(dataFile + copy, { force: true });
  return dir;
}

// The data folder the page keeps in IndexedDB (pre.js mounts it there; Emscripten's IDBFS
// names the database after the folder and keeps one record a path).
export const DATA_DIR = "/home/web_user/.local/share/tripile";
export const PREFS = DATA_DIR + "/prefs.sqlite3";

// The files of the data folder in IndexedDB as the page's origin sees them: {path: Buffer}
// (folders left out). `page` may be any page of the site's origin.
export async function storedFiles(page) {
  const files = await page.evaluate((name) => new Promise((resolve, reject) => {
    const open = indexedDB.open(name);
    open.onerror = () => reject(new Error("cannot open IndexedDB " + name + ": " + open.error));
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains("FILE_DATA")) { db.close(); resolve({}); return; }
      const out = {};
      const cursor = db.transaction("FILE_DATA", "readonly").objectStore("FILE_DATA").openCursor();
      cursor.onerror = () => reject(cursor.error);
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) { db.close(); resolve(out); return; }
        if (c.value.contents) {
          let s = "";
          for (const b of c.value.contents) s += String.fromCharCode(b);
          out[c.key] = btoa(s);
        }
        c.continue();
      };
    };
  }), DATA_DIR);
  return Object.fromEntries(Object.entries(files).map(([k, v]) => [k, Buffer.from(v, "base64")]));
}

// Replaces the contents of one file of the data folder in IndexedDB (the record keeps its
// mode; its time becomes now, as a write would make it).
export async function storeFile(page, file, bytes) {
  await page.evaluate((name, key, data) => new Promise((resolve, reject) => {
    const open = indexedDB.open(name);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction("FILE_DATA", "readwrite");
      const store = tx.objectStore("FILE_DATA");
      const get = store.get(key);
      get.onsuccess = () => {
        if (!get.result) { reject(new Error("no " + key + " in IndexedDB")); return; }
        const contents = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
        store.put({ ...get.result, timestamp: new Date(), contents }, key);
      };
      tx.oncomplete = () => { db.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  }), DATA_DIR, file, Buffer.from(bytes).toString("base64"));
}

// The rows of a save store's bytes, {key: value}, read by Python's sqlite3 (an independent
// reader of the file); throws what SQLite says when the bytes are no store.
export function prefsRows(bytes) {
  const script = "import json, sqlite3, sys\n" +
    "db = sqlite3.connect(':memory:')\n" +
    "db.deserialize(sys.stdin.buffer.read())\n" +
    "print(json.dumps(dict(db.execute('SELECT key, value FROM prefs'))))\n";
  try {
    return JSON.parse(execFileSync("python3", ["-c", script], { input: bytes, encoding: "utf8", stdio: ["pipe", "pipe", "pipe"] }));
  } catch (e) {
    throw new Error(`not a save store: ${String(e.stderr || e.message).trim().split("\n").pop()}`);
  }
}

// Polls `check` (an async function) every 100 ms until it gives something truthy; rejects after
// `ms` with `what` and the last thing it threw. For states that print nothing (IndexedDB's
// contents, a tab's memory).
export async function until(what, check, ms = 30000) {
  const deadline = Date.now() + ms;
  let last = null;
  for (;;) {
    try {
      const found = await check();
      if (found) return found;
    } catch (e) {
      last = e;
    }
    if (Date.now() > deadline) throw new Error(`timed out after ${ms / 1000} s waiting for ${what}` + (last ? ` (${last.message})` : ""));
    await sleep(100);
  }
}

// Waits for the first console line matching `pattern` (any type); gives that line {type, text}.
export function waitForLine(page, pattern, ms = 60000) {
  return waitForConsole(page, () => page.tripile.lines.find((l) => pattern.test(l.text)), ms, () => {
    const tail = page.tripile.lines.slice(-25).map((l) => `  ${l.type}: ${l.text}`).join("\n");
    return `no console line like ${pattern} within ${ms / 1000} s; the last lines:\n${tail}`;
  });
}

// The point of a named button in a popup_shown or play_start line.
export function button(event, name) {
  const b = event.buttons.find((x) => x.name === name);
  if (!b) throw new Error(`no button ${name} in ${JSON.stringify(event)}`);
  return [b.x, b.y];
}

// Waits until a level can be played, answering the consent form on the way when this profile
// has not answered it yet (as a player taps it); gives the play_start event. Needs ?events.
export async function waitForPlay(page, ms = 90000) {
  const first = await waitForConsole(page, () => {
    const e = events(page).find((x) => x.event === "play_start" || (x.event === "popup_shown" && x.popup === "AdOverlay"));
    return e || null;
  }, ms, () => `neither the consent form nor a level within ${ms / 1000} s; the console's last lines:\n` +
    page.tripile.lines.slice(-25).map((l) => `  ${l.type}: ${l.text}`).join("\n"));
  if (first.event === "play_start") return first;
  await tap(page, ...button(first, "AdOverlay.OnClickConsent"));
  const [start] = await waitForEvents(page, "play_start", 1, ms);
  return start;
}
