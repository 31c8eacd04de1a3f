// Where the page puts the game on a phone: the whole screen held on its side (the game's
// landscape layout, not a portrait thumbnail), and inside the safe area of a notched screen.
import { describe, it, before, after } from "node:test";
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import path from "node:path";
import * as h from "./harness.mjs";

if (!existsSync(path.join(h.SITE, "tripile.wasm"))) {
  throw new Error(`no browser build in ${h.SITE}: run scripts/build.sh web first`);
}

describe("the page's layout on phones", () => {
  let profile, browser, server;

  before(async () => {
    profile = h.tempProfile();
    browser = await h.launch(profile);
    server = await h.startServer();
  });

  after(async () => {
    await h.closeAll({ browser, server, profile });
  });

  const cases = [
    // A 390 px column at 844x390 was the old thumbnail; the game's window is the screen.
    { what: "on its side", viewport: { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true },
      canvas: { x: 0, y: 0, width: 844, height: 390 }, pixels: "1688x780" },
    // A notch of 47 px and a home indicator of 34: the game draws between them.
    { what: "under a notch", viewport: { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
      insets: { top: 47, bottom: 34, left: 0, right: 0 }, canvas: { x: 0, y: 47, width: 390, height: 763 }, pixels: "780x1526" },
    { what: "on its side, notch on the left", viewport: { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true },
      insets: { top: 0, bottom: 21, left: 47, right: 47 }, canvas: { x: 47, y: 0, width: 750, height: 369 }, pixels: "1500x738" },
  ];
  for (const c of cases) {
    it(`gives the game its window ${c.what}`, async () => {
      const page = await h.phonePage(browser);
      await page.setViewport(c.viewport);
      if (c.insets) {
        const cdp = await page.createCDPSession();
        await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: c.insets });
      }
      await page.goto(server.url + "?events");
      await h.waitForPlay(page);
      const box = await page.$eval("#canvas", (el) => {
        const r = el.getBoundingClientRect();
        return { x: r.left, y: r.top, width: r.width, height: r.height, pixels: `${el.width}x${el.height}` };
      });
      // The game draws the canvas's size at the full pixel ratio: its window is that box.
      assert.deepEqual(box, { ...c.canvas, pixels: c.pixels });
      assert.deepEqual(page.tripile.errors, []);
      await page.close();
    });
  }
});
