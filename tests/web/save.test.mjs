// The save store in the browser, where it is a file the page keeps in IndexedDB: a damaged
// store is moved aside and a fresh one keeps saving, and of two tabs of the game only the newest
// writes, so an older tab left open cannot undo the newer one's progress. Each test has its own
// origin (its own server), so its own IndexedDB.
import { describe, it, before, after } from "node:test";
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import path from "node:path";
import * as h from "./harness.mjs";

const { button } = h;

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

  it("keeps a newer tab's progress when an older tab left open saves", async () => {
    server = await h.startServer();
    // Tab A: a first visit, the consent form answered (saved by A, the only tab yet).
    const a = await open("?events");
    const first = await h.waitForPlay(a);
    assert.equal(first.level, 1);
    await h.until("A's consent answer in IndexedDB", async () =>
      Object.keys(await savedRows(a)).some((k) => k.startsWith("AdsSandbox.Consent")));

    // Tab B, opened later, wins level 1; A is told once that it no longer saves.
    const b = await open("?autoplay&levels=1");
    assert.deepEqual(pick(await botLevel(b)), [1, "win"]);
    assert.equal((await savedRows(b)).highest_completed_level, 1);
    await h.waitForLine(a, /opened in another tab/, 10000);

    // Back in A, on its old copy of the store, the sound switched off: a save.
    await a.bringToFront();
    const popups = h.events(a, "popup_shown").length;
    await h.tap(a, ...button(first, "PlayPanel.OnClickSetting"));
    const settings = (await h.waitForEvents(a, "popup_shown", popups + 1)).at(-1);
    assert.equal(settings.popup, "SettingPopup");
    await h.tap(a, ...button(settings, "SettingPopup.soundSwitch"));
    await h.until("the sound switched off in A's store", async () => h.prefsRows(await memoryFile(a, h.PREFS)).SoundOn === 0);
    // A write-back A may have started has ended.
    await a.waitForFunction(() => { const s = Module.tripileSync; return !s || (!s.running && !s.dirty && !s.timer); });
    const rows = await savedRows(a);
    assert.equal(rows.highest_completed_level, 1);
    assert.notEqual(rows.SoundOn, 0);

    assert.deepEqual(a.tripile.lines.filter((l) => l.text === OTHER_TAB).map((l) => l.type), ["warn"]);
    assert.ok(!b.tripile.lines.some((l) => l.text === OTHER_TAB), "the newer tab was told it no longer saves");
    assert.deepEqual(a.tripile.errors, []);
    await b.close();

    // A loaded again (it is the newest tab now): B's progress, the bot's next level is 2.
    h.clearConsole(a);
    await a.goto(server.url + "?autoplay&levels=1");
    assert.deepEqual(pick(await botLevel(a)), [2, "win"]);
    assert.ok(!a.tripile.lines.some((l) => l.text === OTHER_TAB));
    assert.deepEqual(a.tripile.errors, []);
    await a.close();
    await server.stop();
    server = null;
  });
});

const pick = (end) => [end.level, end.result];

// A file of the game's in-memory file system in a tab (the copy it saves from).
async function memoryFile(page, file) {
  return Buffer.from(await page.evaluate((f) => {
    let s = "";
    for (const b of Module.FS.readFile(f)) s += String.fromCharCode(b);
    return btoa(s);
  }, file), "base64");
}
