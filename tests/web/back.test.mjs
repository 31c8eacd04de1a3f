// The browser's Back and Forward: Back does what Esc does (closes the top popup, asks before it
// leaves a level), and only Back on the start screen leaves the page; Forward back onto the
// page starts no level without the player's tap.
import { describe, it, before, after } from "node:test";
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { existsSync, rmSync } from "node:fs";
import path from "node:path";
import * as h from "./harness.mjs";

if (!existsSync(path.join(h.SITE, "tripile.wasm"))) {
  throw new Error(`no browser build in ${h.SITE}: run scripts/build.sh web first`);
}

describe("Back and Forward in the browser", () => {
  let profile, browser, server, config, site;

  before(async () => {
    // A new player sees no interstitial before level 5; a remote configuration that lets them
    // come at once puts one after leaving a level, so Back over an ad is tried too.
    config = createServer((req, res) => {
      res.writeHead(200, { "Content-Type": "application/json", "Cache-Control": "no-store",
                           "Access-Control-Allow-Origin": "*" });
      res.end('{"interstitialFirstLevel": 0, "interstitialFirstSeconds": 0}');
    });
    await new Promise((resolve) => config.listen(0, "127.0.0.1", resolve));
    site = h.siteWithSettings({ configUrl: `http://127.0.0.1:${config.address().port}/config.json` });
    profile = h.tempProfile();
    // Without the back-forward cache, Forward loads the page anew: the case where a level could
    // start again by itself. (From the cache the page comes back as it was left.)
    browser = await h.launch(profile, ["--disable-features=BackForwardCache"]);
    server = await h.startServer(site);
    // A returning player: the bot has won level 1 (the consent form answered), so a visit
    // starts on the start screen.
    const page = await h.openPhone(browser, server.url + "?autoplay&levels=1");
    await h.waitForEvents(page, "level_end", 1, 120000);
    await h.waitForExit(page);
    await page.close();
  });

  after(async () => {
    await h.closeAll({ browser, server, profile });
    if (config?.listening) await new Promise((resolve) => config.close(resolve));
    if (site) rmSync(site, { recursive: true, force: true });
  });

  // The next event named `name` after the `seen` already printed.
  const next = async (page, name, seen, ms = 30000) => (await h.waitForEvents(page, name, seen + 1, ms)).at(-1);
  const count = (page, name) => h.events(page, name).length;
  // The browser's own Back and Forward (history navigation over the DevTools protocol, as the
  // toolbar's buttons do it); `offset` -1 or +1. Gives false when there is no such entry.
  async function go(page, offset) {
    const client = await page.createCDPSession();
    try {
      const { currentIndex, entries } = await client.send("Page.getNavigationHistory");
      const entry = entries[currentIndex + offset];
      if (!entry) return false;
      await client.send("Page.navigateToHistoryEntry", { entryId: entry.id });
      return true;
    } finally {
      await client.detach();
    }
  }

  it("closes a popup, asks before leaving a level, and leaves only from the start screen", async () => {
    const page = await h.phonePage(browser);
    await page.goto(server.url + "privacy-policy.html");  // where Back from the game goes
    await page.goto(server.url + "?events");
    const start = await next(page, "start_shown", 0);
    assert.equal(start.level, 2);
    await h.tap(page, ...h.button(start, "StartPanel.OnClickStartGame"));
    const play = await next(page, "play_start", 0, 60000);
    assert.equal(play.level, 2);

    // Back with the settings open closes them; the next Back asks about the level.
    await h.tap(page, ...h.button(play, "PlayPanel.OnClickSetting"));
    assert.equal((await next(page, "popup_shown", 0)).popup, "SettingPopup");
    // (Each wait lets a popup's closing animation end: on a loaded machine the frames, and the
    // game's clock with them, run slower than the wall's.)
    assert.ok(await go(page, -1));
    await h.sleep(2000);
    assert.equal(count(page, "popup_shown"), 1, "Back opened something over the settings");
    assert.ok(await go(page, -1));
    const question = await next(page, "popup_shown", 1);
    assert.equal(question.popup, "ConfirmPopup");
    assert.equal(new URL(page.url()).pathname, "/", "Back left the game mid-level");

    // "No": the level goes on; Forward has nowhere to go, and Back asks again.
    await h.tap(page, ...h.button(question, "ConfirmPopup.OnClickNo"));
    await h.sleep(2000);
    assert.equal(await go(page, +1), false, "a Forward entry is left after Back");
    assert.ok(await go(page, -1));
    const again = await next(page, "popup_shown", 2);
    assert.equal(again.popup, "ConfirmPopup");
    assert.equal(count(page, "start_shown"), 1, "the level was left without the player's yes");

    // "Yes": an interstitial, then the start screen. Back over the ad does nothing (it closes
    // by its own button); Back on the start screen leaves the page for the one before it.
    await h.tap(page, ...h.button(again, "ConfirmPopup.OnClickYes"));
    const ad = await next(page, "popup_shown", 3);
    assert.equal(ad.popup, "AdOverlay");
    assert.ok(await go(page, -1));
    await h.sleep(1000);
    assert.equal(new URL(page.url()).pathname, "/", "Back over the ad left the page");
    await h.tap(page, ...h.button(ad, "AdOverlay.OnClickClose"));
    const home = await next(page, "start_shown", 1);
    assert.equal(home.level, 2);
    assert.ok(await go(page, -1));
    await h.until("the page before the game", () => new URL(page.url()).pathname === "/privacy-policy.html", 15000);

    // Forward: the game again, on its start screen, waiting for a tap; no level starts.
    h.clearConsole(page);
    const back = page.waitForNavigation();
    assert.ok(await go(page, +1));
    await back;
    await h.waitForLine(page, /\] \[info\] Tripile .* starting/);  // loaded anew
    assert.equal((await next(page, "start_shown", 0, 60000)).level, 2);
    await h.sleep(3000);
    assert.deepEqual(h.events(page, "play_start"), [], "Forward started a level by itself");
    assert.deepEqual(page.tripile.errors, []);
    await page.close();
  });
});
