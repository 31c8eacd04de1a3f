// The script fonts in the browser: outside tripile.data, fetched only when a text on screen
// needs one, and kept by the service worker from their first fetch. One browser profile per case,
// each a first visit with the browser's languages set as a player's device would set them.
import { describe, it, before, after } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import path from "node:path";
import * as h from "./harness.mjs";

if (!existsSync(path.join(h.SITE, "tripile.wasm"))) {
  throw new Error(`no browser build in ${h.SITE}: run scripts/build.sh web first`);
}
const CJK = "fonts/NotoSansCJKjp-Bold.otf";
// The Japanese texts come with the catalogues; until the site has them there is nothing to draw.
const hasJapanese = readFileSync(path.join(h.SITE, "tripile.js")).includes("i18n/ja.po");

describe("script fonts in the browser", () => {
  let server;
  const opened = [];
  before(async () => {
    server = await h.startServer();
  });
  after(async () => {
    for (const o of opened) await h.closeAll(o);
    await server?.stop();
  });

  // A first visit by a browser that prefers `languages`; `fonts` collects the fonts it fetched.
  async function firstVisit(languages) {
    const profile = h.tempProfile();
    const browser = await h.launch(profile);
    opened.push({ browser, profile });
    const page = await h.phonePage(browser);
    const fonts = [];
    page.on("request", (r) => {
      const p = new URL(r.url()).pathname;
      if (p.includes("/fonts/")) fonts.push(p.slice(p.indexOf("fonts/")));
    });
    await page.evaluateOnNewDocument((langs) => {
      Object.defineProperty(navigator, "languages", { get: () => langs });
      Object.defineProperty(navigator, "language", { get: () => langs[0] });
    }, languages);
    await page.goto(server.url + "?events");
    await h.waitForPlay(page);
    return { page, fonts };
  }

  it("an English first visit fetches no script font", async () => {
    const { page, fonts } = await firstVisit(["en-US", "en"]);
    await h.sleep(1500);  // a frame or two more: a fetch would have started by now
    assert.deepEqual(fonts, []);
    assert.equal(h.errorText(page), "");
  });

  it("the service worker keeps a font from its first fetch", async () => {
    const { page } = await firstVisit(["en-US"]);
    await page.evaluate(() => navigator.serviceWorker.ready);
    // The first visit's page is not the worker's; the next start is.
    await page.reload();
    await h.until("the worker controlling the page", () => page.evaluate(() => !!navigator.serviceWorker.controller));
    const got = await page.evaluate(async (url) => {
      const resp = await fetch(url);
      const head = new Uint8Array(await resp.arrayBuffer()).slice(0, 4);
      for (let i = 0; i < 50; i++) {  // the worker puts it in its cache as it answers
        if (await caches.match(new URL(url, location.href).href)) return { ok: resp.ok, head: [...head], kept: true };
        await new Promise((r) => setTimeout(r, 100));
      }
      return { ok: resp.ok, head: [...head], kept: false };
    }, CJK);
    assert.deepEqual(got, { ok: true, head: [0x4f, 0x54, 0x54, 0x4f], kept: true });  // "OTTO": CFF
  });

  it("a Japanese first visit fetches the CJK font and no other", { skip: !hasJapanese && "no translations in this site yet" }, async () => {
    const { page, fonts } = await firstVisit(["ja-JP", "ja"]);
    await h.until("the CJK font fetched", () => fonts.includes(CJK));
    await h.sleep(1500);
    assert.deepEqual([...new Set(fonts)], [CJK]);
    assert.equal(h.errorText(page), "");
  });
});
