// The game in a phone's browser: headless Chromium from Debian, 390x844 CSS pixels at a pixel
// ratio of 3, touch. One browser profile goes through the steps in order, as one player would:
// the first visit, the bot's three levels, a tap on a piece, a reopened browser, an offline start.
import { describe, it, before, after } from "node:test";
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import path from "node:path";
import * as h from "./harness.mjs";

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
    await browser?.close();
    await server?.stop();
    if (profile) h.removeProfile(profile);
  });

  async function open(query) {
    const page = await h.phonePage(browser);
    await page.goto(server.url + query);
    return page;
  }

  it("draws the first level, sharp at the phone's pixel ratio, with a clean console", async () => {
    const page = await open("?events");
    const [start] = await h.waitForEvents(page, "play_start");
    assert.equal(start.level, 1);

    // The drawing buffer is the CSS size times the pixel ratio: 390x844 at 3.
    const size = await page.$eval("#canvas", (c) => ({ w: c.width, h: c.height, cw: c.clientWidth, ch: c.clientHeight }));
    assert.deepEqual(size, { w: 1170, h: 2532, cw: 390, ch: 844 });

    // A new player's level 1 is the tutorial: only the piece the hand points at takes a tap.
    assert.equal(start.tutorial, true);
    assert.equal(start.targets.length, 1, JSON.stringify(start));
    assertOnCanvas(start.targets);

    // Drawn: the loading cover is gone and the screen shows a picture, not a flat fill.
    assert.equal(await page.$eval("#overlay", (o) => getComputedStyle(o).opacity), "0");
    const colours = await distinctColours(page);
    assert.ok(colours > 300, `only ${colours} colours on screen`);

    assert.equal(h.errorText(page), "");
    await page.close();
  });

  it("plays three levels by itself with ?autoplay&levels=3 and prints their level_end lines", async () => {
    const page = await open("?autoplay&levels=3");
    const ends = await h.waitForEvents(page, "level_end", 3, 240000);
    assert.deepEqual(ends.map((e) => [e.level, e.result]), [[1, "win"], [2, "win"], [3, "win"]]);
    for (const e of ends) assert.ok(e.taps >= e.pieces && e.pieces % 3 === 0, JSON.stringify(e));
    assert.equal(h.errorText(page), "");
    await page.close();
  });

  it("selects the piece under a touch tap", async () => {
    // Level 2: no tutorial, and the consent form was answered by the bot.
    const page = await open("?events&level=2");
    const [start] = await h.waitForEvents(page, "play_start");
    assert.equal(start.level, 2);
    // Level 2: twelve pieces of three pictures (assets/Levels/2.json); the ones a tap can reach
    // are listed, each on the canvas.
    assert.ok(start.targets.length >= 2 && start.targets.length <= 12, JSON.stringify(start));
    assert.ok(start.targets.every((t) => [0, 1, 2].includes(t.picture)), JSON.stringify(start));
    assertOnCanvas(start.targets);
    // A piece whose picture has a second reachable piece.
    const piece = start.targets.find((t, i) => start.targets.some((u, j) => j !== i && u.picture === t.picture));
    await h.tap(page, piece.x, piece.y);
    const [selected] = await h.waitForEvents(page, "piece_selected", 1, 10000);
    assert.deepEqual(selected, { event: "piece_selected", picture: piece.picture, selected: 1 });

    // A second piece with the same picture joins the selection.
    const twin = start.targets.find((t) => t !== piece && t.picture === piece.picture);
    await h.tap(page, twin.x, twin.y);
    const both = await h.waitForEvents(page, "piece_selected", 2, 10000);
    assert.deepEqual(both[1], { event: "piece_selected", picture: piece.picture, selected: 2 });
    assert.equal(h.errorText(page), "");
    await page.close();
  });

  it("keeps the saved level and settings when the browser is closed and opened again", async () => {
    // Sound off through the settings popup, as a player does it.
    let page = await open("?events&level=2");
    await h.waitForEvents(page, "play_start");
    assert.equal(await soundSwitchOn(page), true, "sound starts on");
    await h.tap(page, SOUND_SWITCH.x, SOUND_SWITCH.y);
    await h.sleep(1500);  // the switch stores its setting when its animation ends
    assert.equal(await switchIsGreen(page), false, "the tap did not turn sound off");
    await h.sleep(1000);  // written back to IndexedDB well within this
    await page.close();

    await browser.close();
    browser = await h.launch(profile);
    // Levels 1-3 were won above, so the bot's next level is 4.
    page = await open("?autoplay&levels=1");
    const [end] = await h.waitForEvents(page, "level_end", 1, 120000);
    assert.equal(end.level, 4);
    assert.equal(h.errorText(page), "");
    await page.close();

    page = await open("?events&level=2");
    await h.waitForEvents(page, "play_start");
    assert.equal(await soundSwitchOn(page), false, "sound is on again after the reopen");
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
});

// Where the settings live at 390x844 CSS pixels (read off the layout: the gear is the top-right
// button of the play screen; the popup's first row is the sound switch, its knob on the right
// when on). The point sampled is the switch's left end: green track when on, the white knob or
// the grey track when off.
const GEAR = { x: 353, y: 38 };
const SOUND_SWITCH = { x: 289, y: 276 };
const SOUND_SWITCH_LEFT = { x: 258, y: 276 };

async function switchIsGreen(page) {
  const [r, g, b] = await h.pixelAt(page, SOUND_SWITCH_LEFT.x, SOUND_SWITCH_LEFT.y);
  return g > r + 60 && g > b + 60;
}

// Opens the settings popup and reads the sound switch.
async function soundSwitchOn(page) {
  await h.tap(page, GEAR.x, GEAR.y);
  await h.sleep(1500);  // the popup's opening animation
  return switchIsGreen(page);
}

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
