// The browser build's screenshots in docs/screenshots/, in phone emulation (390x844 CSS pixels at
// a pixel ratio of 3, so 1170x2532 images), from an empty browser profile:
//   node tests/web/screenshots.mjs          (after scripts/build.sh web, npm ci in tests/web)
// - web_loading_1170x2532.png: the loading screen, its download slowed to 2 MB/s;
// - web_consent_1170x2532.png: a new player's first level under the consent form;
// - web_level1_1170x2532.png: the first level once it is answered (the tutorial's hand).
// Each is cut down to 256 colours with ImageMagick, as the other screenshots are.
import path from "node:path";
import { execFileSync } from "node:child_process";
import * as h from "./harness.mjs";

const OUT = path.join(h.ROOT, "docs/screenshots");
const server = await h.startServer();
const profile = h.tempProfile();
const browser = await h.launch(profile);
try {
  const slow = await h.phonePage(browser);
  const cdp = await slow.createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 40, downloadThroughput: 2e6, uploadThroughput: 5e5 });
  await slow.goto(server.url);
  await slow.waitForFunction(() => /Loading [4-6]\d %/.test(document.getElementById("status").textContent), { timeout: 60000 });
  await slow.screenshot({ path: path.join(OUT, "web_loading_1170x2532.png") });
  await slow.close();

  const page = await h.phonePage(browser);
  await page.goto(server.url + "?events");
  const [consent] = await h.waitForEvents(page, "popup_shown");
  await h.sleep(2000);  // the pile comes to rest under the form
  await page.screenshot({ path: path.join(OUT, "web_consent_1170x2532.png") });
  const yes = consent.buttons.find((b) => b.name === "AdOverlay.OnClickConsent");
  await h.tap(page, yes.x, yes.y);
  await h.waitForEvents(page, "play_start");
  await h.sleep(1000);  // the tutorial's hand comes in
  await page.screenshot({ path: path.join(OUT, "web_level1_1170x2532.png") });
  if (h.errorText(page)) throw new Error("console errors:\n" + h.errorText(page));
  for (const f of ["web_loading", "web_consent", "web_level1"]) {
    const file = path.join(OUT, `${f}_1170x2532.png`);
    execFileSync("convert", [file, "-colors", "256", `PNG8:${file}`]);
  }
  console.log(`wrote web_loading, web_consent and web_level1 (_1170x2532.png) into ${OUT}`);
} finally {
  await browser.close();
  await server.stop();
  h.removeProfile(profile);
}
