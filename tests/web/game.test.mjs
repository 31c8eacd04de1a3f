// The game in a phone's browser: headless Chromium from Debian, 390x844 CSS pixels at a pixel
// ratio of 3, touch. One browser profile runs through the steps in order, as one player would:
// the first visit, a tap, the bot's three levels, a reopened browser, an offline start.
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

    // Every piece's point lies on the canvas.
    assert.ok(start.targets.length >= 3, JSON.stringify(start));
    for (const t of start.targets) {
      assert.ok(t.x >= 0 && t.x < 390 && t.y >= 0 && t.y < 844, `target off the canvas: ${JSON.stringify(t)}`);
    }

    // Drawn: the loading cover is gone and the screen shows a picture, not a flat fill.
    assert.equal(await page.$eval("#overlay", (o) => getComputedStyle(o).opacity), "0");
    const colours = await distinctColours(page);
    assert.ok(colours > 500, `only ${colours} colours on screen`);

    assert.equal(h.errorText(page), "");
    await page.close();
  });
});

// How many distinct colours a screenshot of the page holds (a 16-level quantisation per channel).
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
