// What the browser tests share: the site's server, Debian's Chromium driven by puppeteer-core
// in phone emulation, the page's console as lines, and touch taps over the DevTools protocol.
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, existsSync } from "node:fs";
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
// same origin). Resolves once it prints its address.
export function startServer(dir = SITE, port = 0) {
  return new Promise((resolve, reject) => {
    const child = spawn("python3", [path.join(ROOT, "scripts/serve_web.py"), "--quiet", "--port", String(port), dir],
                        { stdio: ["ignore", "pipe", "inherit"] });
    let out = "";
    child.on("error", reject);
    child.on("exit", (code) => reject(new Error(`serve_web.py exited with ${code} before serving: ${out}`)));
    child.stdout.on("data", (chunk) => {
      out += chunk;
      const m = out.match(/at (http:\/\/127\.0\.0\.1:(\d+)\/)/);
      if (!m) return;
      child.removeAllListeners("exit");
      resolve({
        url: m[1],
        port: Number(m[2]),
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
// connections (the network here is closed), --no-sandbox only when running as root.
export function launch(profile) {
  const args = [
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-quic", "--no-first-run", "--no-default-browser-check", "--mute-audio",
    "--autoplay-policy=user-gesture-required",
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
