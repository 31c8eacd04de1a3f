// Two screenshots of the page's layout on phones, into docs/screenshots/ (pixel ratio 2):
//   node tests/web/layout_shots.mjs        (after scripts/build.sh web, npm ci in tests/web)
// - web_landscape_1688x780.png: a phone on its side (844x390), the first level once the consent
//   form is answered: the game's landscape layout over the whole screen;
// - web_safe_area_780x1688.png: a notched phone (390x844, safe-area insets 47 px at the top and
//   34 at the bottom, emulated): the game drawn inside the safe area.
// Prints the canvas's place and size on the page for each.
import path from "node:path";
import * as h from "./harness.mjs";

const OUT = path.join(h.ROOT, "docs/screenshots");
const server = await h.startServer();
const profile = h.tempProfile();
const browser = await h.launch(profile);
try {
  const shots = [
    { file: "web_landscape_1688x780.png", viewport: { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true } },
    { file: "web_safe_area_780x1688.png", viewport: { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
      insets: { top: 47, bottom: 34, left: 0, right: 0 } },
  ];
  for (const shot of shots) {
    const page = await h.phonePage(browser);
    await page.setViewport(shot.viewport);
    if (shot.insets) {
      const cdp = await page.createCDPSession();
      await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: shot.insets });
    }
    await page.goto(server.url + "?events");
    await h.waitForPlay(page);
    await h.sleep(1500);  // the tutorial's hand comes in
    const box = await page.$eval("#canvas", (c) => {
      const r = c.getBoundingClientRect();
      return { x: r.left, y: r.top, width: r.width, height: r.height, pixels: [c.width, c.height] };
    });
    await page.screenshot({ path: path.join(OUT, shot.file) });
    console.log(`${shot.file}: canvas at ${box.x},${box.y}, ${box.width}x${box.height} CSS px (${box.pixels.join("x")} pixels)`);
    if (h.errorText(page)) throw new Error("console errors:\n" + h.errorText(page));
    await page.close();
  }
} finally {
  await browser.close();
  await server.stop();
  h.removeProfile(profile);
}
