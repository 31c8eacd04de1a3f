// The save store in the browser, where it is a file the page keeps in IndexedDB: a damaged
// store is moved aside and a fresh one keeps saving, and of two tabs of the game only the newest
// writes while an older one stops under a message (a win there would not be kept) until its
// button makes it the one that saves. Each test has its own origin (its own server), so its own
// IndexedDB.
import { describe, it, before, after } from "node:test";
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import path from "node:path";
import * as h from "./harness.mjs";

if (!existsSync(path.join(h.SITE, "tripile.wasm"))) {
  throw new Error(`no browser build in ${h.SITE}: run scripts/build.sh web first`);
}

const OTHER_TAB = "Tripile: the game was opened in another tab; what happens in this one is no longer saved";

describe("the save store in the browser", () => {
  let profile, browser, server;

  before(async () => {
    profile = h.tempProfile();
    browser = await h.launch(profile);
  });

  after(async () => {
    await h.closeAll({ browser, server, profile });
  });

  const open = (query) => h.openPhone(browser, server.url + query);

  // The bot plays one level: gives its level_end once the run has ended (its saves are then
  // in IndexedDB).
  async function botLevel(page) {
    const [end] = await h.waitForEvents(page, "level_end", 1, 120000);
    await h.waitForExit(page);
    return end;
  }

  const savedRows = async (page) => h.prefsRows((await h.storedFiles(page))[h.PREFS]);

  it("moves a damaged save aside, keeps its progress from the snapshot and saves again", async () => {
    server = await h.startServer();
    let page = await open("?autoplay&levels=1");
    assert.deepEqual(pick(await botLevel(page)), [1, "win"]);
    assert.equal((await savedRows(page)).highest_completed_level, 1);
    // Its journal stays beside it, emptied, when the store closes at the run's end: a write-back
    // of the folder still running then reads every file it listed.
    const journal = (await h.storedFiles(page))[h.PREFS + "-journal"];
    assert.equal(journal?.length, 0, "the save store's journal is not kept, emptied, beside it");
    assert.deepEqual(page.tripile.errors, []);
    await page.close();

    // The store's bytes replaced with garbage, from a page of the site that is not the game.
    const garbage = Buffer.alloc(8192, "this is no database, just bytes. ");
    page = await open("privacy-policy.html");
    await h.storeFile(page, h.PREFS, garbage);
    await page.close();

    page = await open("?autoplay&levels=1");
    const damaged = await h.waitForLine(page, /Save file .* is damaged/);
    assert.equal(damaged.type, "error");
    // Nothing of the garbage is readable; the snapshot written after the last save gives it all.
    const aside = new RegExp(`^\\[[0-9:.]+\\] \\[error\\] Save file ${h.PREFS} is damaged \\("file is not a database"\\); ` +
                             `moved it to (${h.PREFS}\\.corrupt-\\d{8}-\\d{6}) and saved (\\d+) values into a fresh store ` +
                             `\\(0 read from the file, \\2 from its second copy\\)$`);
    const [, asideName] = damaged.text.match(aside) ?? assert.fail(damaged.text);
    // The progress goes on: level 2, won and saved.
    assert.deepEqual(pick(await botLevel(page)), [2, "win"]);
    let files = await h.storedFiles(page);
    assert.ok(files[asideName]?.equals(garbage), `the damaged copy is not kept as ${asideName}: ${Object.keys(files)}`);
    assert.equal(h.prefsRows(files[h.PREFS]).highest_completed_level, 2);
    assert.deepEqual(page.tripile.errors, [damaged.text]);
    await page.close();

    // The fresh store is the one read at the next start.
    page = await open("?autoplay&levels=1");
    assert.deepEqual(pick(await botLevel(page)), [3, "win"]);
    files = await h.storedFiles(page);
    assert.ok(files[asideName]?.equals(garbage));
    assert.deepEqual(page.tripile.errors, []);
    await page.close();
    await server.stop();
    server = null;
  });

  it("stops an older tab before it plays unsaved, and its button makes it the one that saves", async () => {
    server = await h.startServer();
    // Tab A: a first visit whose bot plays slowly (a tap every 2 s: level 1 takes it half a
    // minute), so it is mid-level when tab B opens.
    const slowBot = "?autoplay&levels=1&autoplay-pace=2&events";
    const a = await open(slowBot);
    await h.waitForEvents(a, "play_start");
    assert.deepEqual(await sheet(a), null, "the other-tab message is up in the only tab");

    // Tab B opens: it saves now, and A stops at once, before its win, under the message.
    const b = await open("?events");
    await h.waitForPlay(b);
    const shown = await h.until("the message in A", () => sheet(a), 10000);
    assert.deepEqual(shown, { text: "Tripile is open in another tab — play here", button: "PLAY HERE" });
    assert.deepEqual(h.events(a, "level_end"), [], "A finished its level before it was stopped");
    assert.deepEqual(a.tripile.lines.filter((l) => l.text === OTHER_TAB).map((l) => l.type), ["warn"]);
    // Stopped means stopped: no more taps by A's bot, no frames.
    const lines = a.tripile.lines.length;
    await h.sleep(4000);
    assert.deepEqual(a.tripile.lines.slice(lines).map((l) => l.text), []);
    assert.equal(await sheet(b), null, "the newer tab was told to stop");

    // The button: A reloads as the tab that saves; its bot wins level 1, and that is kept.
    h.clearConsole(a);
    await a.bringToFront();
    await Promise.all([a.waitForNavigation(), a.click("#othertab-button")]);
    assert.deepEqual(pick((await h.waitForEvents(a, "level_end", 1, 120000))[0]), [1, "win"]);
    await h.waitForExit(a);
    assert.equal((await savedRows(a)).highest_completed_level, 1);
    assert.ok(!a.tripile.lines.some((l) => l.text === OTHER_TAB), "A was told again that it does not save");
    assert.deepEqual(a.tripile.errors, []);
    // and B, the older tab now, has stopped in its turn.
    await h.until("the message in B", () => sheet(b), 10000);
    await a.close();
    await b.close();

    // A new visit starts from A's win: the bot's next level is 2.
    const c = await open("?autoplay&levels=1");
    assert.deepEqual(pick(await botLevel(c)), [2, "win"]);
    assert.deepEqual(c.tripile.errors, []);
    await c.close();
    await server.stop();
    server = null;
  });
});

const pick = (end) => [end.level, end.result];

// The other-tab message as the page shows it ({text, button}), or null while it is hidden.
function sheet(page) {
  return page.evaluate(() => {
    const s = document.getElementById("othertab");
    if (!s || getComputedStyle(s).display === "none") return null;
    return { text: document.getElementById("othertab-text").textContent, button: document.getElementById("othertab-button").textContent };
  });
}
