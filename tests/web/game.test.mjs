// The game in a phone's browser: headless Chromium from Debian, 390x844 CSS pixels at a pixel
// ratio of 3, touch. One browser profile goes through the steps in order, as one player would:
// the first visit (consent form, the tutorial's first tap), the bot's three levels, taps on pieces,
// a setting changed and the browser closed and reopened, an offline start.
import { describe, it, before, after } from "node:test";
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import path from "node:path";
import * as h from "./harness.mjs";

const { button } = h;

if (!existsSync(path.join(h.SITE, "tripile.wasm"))) {
  throw new Error(`no browser build in ${h.SITE}: run scripts/build.sh web first`);
}

describe("the game in a phone's browser", () => {
  let server, profile, browser;

  before(async () => {
    server = await h.startServer();
    profile = h.tempProfile();
    browser = await h.launch(profile);
  });

  after(async () => {
    await h.closeAll({ browser, server, profile });
  });

  const open = (query) => h.openPhone(browser, server.url + query);

  it("draws the first level at the phone's pixel ratio, and a tap answers the consent form and selects the hand's piece", async () => {
    const page = await open("?events");
    // A new player is asked for consent first, over the first level.
    const [consent] = await h.waitForEvents(page, "popup_shown");
    assert.equal(consent.popup, "AdOverlay");

    // The drawing buffer is the CSS size times the pixel ratio: 390x844 at 3.
    const size = await page.$eval("#canvas", (c) => ({ w: c.width, h: c.height, cw: c.clientWidth, ch: c.clientHeight }));
    assert.deepEqual(size, { w: 1170, h: 2532, cw: 390, ch: 844 });
    // Drawn: the loading cover is gone and the screen shows a picture, not a flat fill.
    assert.equal(await page.$eval("#overlay", (o) => getComputedStyle(o).opacity), "0");
    const colours = await distinctColours(page);
    assert.ok(colours > 300, `only ${colours} colours on screen`);

    await h.tap(page, ...button(consent, "AdOverlay.OnClickConsent"));
    const [start] = await h.waitForEvents(page, "play_start");
    // Level 1 is the tutorial: nine pieces of three pictures (assets/Levels/1.json), spread out,
    // the hand's piece first; a tap selects only that one.
    assert.equal(start.level, 1);
    assert.equal(start.tutorial, true);
    assert.equal(start.targets.length, 9, JSON.stringify(start));
    assertOnCanvas(start.targets);
    const hand = start.targets[0];
    await h.tap(page, hand.x, hand.y);
    const [selected] = await h.waitForEvents(page, "piece_selected", 1, 10000);
    assert.deepEqual(selected, { event: "piece_selected", picture: hand.picture, selected: 1 });

    assert.equal(h.errorText(page), "");
    await page.close();
  });

  it("plays three levels by itself with ?autoplay&levels=3 and prints their level_end lines", async () => {
    const page = await open("?autoplay&levels=3");
    const ends = await h.waitForEvents(page, "level_end", 3, 240000);
    assert.deepEqual(ends.map((e) => [e.level, e.result]), [[1, "win"], [2, "win"], [3, "win"]]);
    for (const e of ends) assert.ok(e.taps >= e.pieces && e.pieces % 3 === 0, JSON.stringify(e));
    await h.waitForExit(page);
    assert.equal(h.errorText(page), "");
    await page.close();
  });

  it("selects the pieces under touch taps, and a piece of another picture starts a new selection", async () => {
    const page = await open("?events&level=2");
    const [start] = await h.waitForEvents(page, "play_start");
    assert.equal(start.level, 2);
    assert.equal(start.tutorial, false);
    // Level 2: twelve pieces of three pictures (assets/Levels/2.json); the ones a tap can reach
    // are listed, each on the canvas.
    assert.ok(start.targets.length >= 3 && start.targets.length <= 12, JSON.stringify(start));
    assert.ok(start.targets.every((t) => [0, 1, 2].includes(t.picture)), JSON.stringify(start));
    assertOnCanvas(start.targets);

    // Two reachable pieces of one picture, and one of another, as far apart as the pile allows:
    // a tapped piece rises where it lay, so on the screen it covers what lies just above it.
    const apart = (a, b) => Math.hypot(a.x - b.x, a.y - b.y);
    let piece, twin;
    for (const a of start.targets)
      for (const b of start.targets)
        if (a !== b && a.picture === b.picture && (!piece || apart(a, b) > apart(piece, twin))) [piece, twin] = [a, b];
    const clear = (t) => Math.min(apart(t, piece), apart(t, twin));
    const other = start.targets.filter((t) => t.picture !== piece.picture).reduce((a, b) => (clear(b) > clear(a) ? b : a));
    for (const t of [piece, twin, other]) await h.tap(page, t.x, t.y);
    const selected = await h.waitForEvents(page, "piece_selected", 3, 10000);
    assert.deepEqual(selected.map((e) => [e.picture, e.selected]),
                     [[piece.picture, 1], [piece.picture, 2], [other.picture, 1]]);
    assert.equal(h.errorText(page), "");
    await page.close();
  });

  it("keeps the saved level and settings when the browser is closed and opened again", async () => {
    // Sound off through the settings popup, as a player does it.
    let page = await open("?events&level=2");
    let [start] = await h.waitForEvents(page, "play_start");
    assert.deepEqual(start.settings, { sound: true, music: true, vibration: true, timer: true });
    await h.tap(page, ...button(start, "PlayPanel.OnClickSetting"));
    const [settings] = await h.waitForEvents(page, "popup_shown");
    assert.equal(settings.popup, "SettingPopup");
    await h.tap(page, ...button(settings, "SettingPopup.soundSwitch"));
    await h.sleep(2000);  // stored when the switch's animation ends, in IndexedDB within a second
    await page.close();

    await browser.close();
    browser = await h.launch(profile);
    // Levels 1-3 were won above, so the bot's next level is 4.
    page = await open("?autoplay&levels=1");
    const [end] = await h.waitForEvents(page, "level_end", 1, 120000);
    assert.equal(end.level, 4);
    await h.waitForExit(page);
    assert.equal(h.errorText(page), "");
    await page.close();

    page = await open("?events&level=2");
    [start] = await h.waitForEvents(page, "play_start");
    assert.deepEqual(start.settings, { sound: false, music: true, vibration: true, timer: true });
    assert.equal(h.errorText(page), "");
    await page.close();
  });

  it("starts with the network cut, from the service worker's copy", async () => {
    const page = await open("?events&level=2");
    await h.waitForEvents(page, "play_start");
    assert.ok(await page.evaluate(() => navigator.serviceWorker.ready.then((r) => r.active.state === "activated")));
    await page.close();

    await server.stop();
    const offline = await h.phonePage(browser);
    await offline.goto(server.url + "?events&level=2");
    const [start] = await h.waitForEvents(offline, "play_start");
    assert.equal(start.level, 2);
    assert.equal(h.errorText(offline), "");
    await offline.close();
    server = await h.startServer(h.SITE, server.port);
  });

  it("says why when a value in the address's options stops the game", async () => {
    const page = await open("?autoplay-pace=fast");
    await page.waitForFunction(() => document.getElementById("overlay").classList.contains("failed"), { timeout: 30000 });
    const shown = await page.$eval("#message", (m) => m.textContent);
    assert.match(shown, /^The game did not start: .*--autoplay-pace.*"fast"/);
    // The page's own error line is the one on the console's errors.
    assert.deepEqual(page.tripile.errors.map((e) => e.startsWith("Tripile: The game did not start")), [true]);
    await page.close();
  });

  it("says so when the browser has no WebGL 2, and stops the downloads without another error", async () => {
    const page = await h.phonePage(browser);
    await page.evaluateOnNewDocument(() => {
      const real = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === "webgl2" ? null : real.call(this, kind, ...rest);
      };
    });
    const asked = [];
    page.on("request", (r) => asked.push(path.basename(new URL(r.url()).pathname)));
    await page.goto(server.url + "?frames=5");
    await page.waitForFunction(() => document.getElementById("overlay").classList.contains("failed"), { timeout: 30000 });
    await h.sleep(1000);  // an aborted download that reported itself would have done so by now
    assert.match(await page.$eval("#message", (m) => m.textContent), /^Tripile needs WebGL 2/);
    assert.deepEqual(page.tripile.errors, ["Tripile: Tripile needs WebGL 2, which this browser does not offer or has turned off. " +
      "Open the page in a recent Chrome, Firefox, Safari or Edge, and check that hardware acceleration is allowed " +
      "in the browser's settings. (no webgl2 context)"]);
    assert.ok(!asked.includes("tripile.js"), `the game's script was loaded: ${asked.join(", ")}`);
    await page.close();
  });

  it("knows the software renderer from the page's own WebGL check, before it makes its context", async () => {
    const page = await open("?frames=5");
    await h.waitForExit(page);
    const line = page.tripile.lines.find((l) => l.text.includes("draws on the CPU: no multisampling"));
    assert.ok(line && /SwiftShader/.test(line.text), "no line naming SwiftShader as drawing on the CPU");
    await page.close();
  });
});

function assertOnCanvas(targets) {
  for (const t of targets) {
    assert.ok(t.x >= 0 && t.x < h.PHONE.width && t.y >= 0 && t.y < h.PHONE.height, `target off the canvas: ${JSON.stringify(t)}`);
  }
}

// How many distinct colours a screenshot of the page holds (16 levels a channel).
async function distinctColours(page) {
  const png = await page.screenshot({ encoding: "base64" });
  return page.evaluate(async (data) => {
    const blob = await (await fetch("data:image/png;base64," + data)).blob();
    const bitmap = await createImageBitmap(blob);
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = c.getContext("2d");
    g.drawImage(bitmap, 0, 0);
    const px = g.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const seen = new Set();
    for (let i = 0; i < px.length; i += 4) seen.add(((px[i] >> 4) << 8) | ((px[i + 1] >> 4) << 4) | (px[i + 2] >> 4));
    return seen.size;
  }, png);
}
