// Accessibility in the browser. A screen reader's player, who knows the page only through its
// accessibility tree (the DevTools protocol's Accessibility domain: no pixels, no game events),
// wins the tutorial and the timed level after it by moving the focus to the listed pieces and
// pressing Enter, and reads what the live region said. A keyboard player wins a level with key
// presses on the page alone, watching where the focus ring goes (the --events focus lines).
import { describe, it, before, after } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { snapshot } from "lighthouse";
import * as h from "./harness.mjs";

const require = createRequire(import.meta.url);
const AXE = readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");

// axe-core's violations of WCAG 2.2 A and AA and of its best practices on the page as it is.
async function axeViolations(page) {
  await page.addScriptTag({ content: AXE });
  return page.evaluate(async () => {
    const tags = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa", "best-practice"];
    const r = await window.axe.run(document, { runOnly: { type: "tag", values: tags } });
    return r.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
  });
}

// Lighthouse's accessibility score (0..100) of the page as it is, with the audits that failed.
async function lighthouseScore(page) {
  // The phone's viewport as the page has it: Lighthouse's own emulation would resize the game.
  const result = await snapshot(page, {
    flags: { onlyCategories: ["accessibility"], logLevel: "error", formFactor: "mobile",
             screenEmulation: { disabled: true } },
  });
  const lhr = result.lhr;
  const failed = Object.entries(lhr.audits)
    .filter(([, a]) => a.scoreDisplayMode === "binary" && a.score === 0)
    .map(([id]) => id);
  return { score: Math.round(lhr.categories.accessibility.score * 100), failed };
}

if (!existsSync(path.join(h.SITE, "tripile.wasm"))) {
  throw new Error(`no browser build in ${h.SITE}: run scripts/build.sh web first`);
}

// What a screen reader knows of the page: its controls (role, name, the node to focus) and the
// live region's lines, new ones first said.
class ScreenReader {
  constructor(page, client) {
    this.page = page;
    this.client = client;
    this.heard = [];
    this.heardNodes = new Set();
  }
  async read() {
    const { nodes } = await this.client.send("Accessibility.getFullAXTree");
    const byId = new Map(nodes.map((n) => [n.nodeId, n]));
    const controls = [];
    let status = null;
    for (const n of nodes) {
      const role = n.role?.value;
      if (role === "status") status = n;
      if ((role === "button" || role === "switch") && !n.ignored) {
        controls.push({ role, name: n.name?.value ?? "", node: n.backendDOMNodeId,
                        checked: n.properties?.find((p) => p.name === "checked")?.value?.value });
      }
    }
    // Each line is its own paragraph in the live region: a paragraph not heard before is new.
    if (status) {
      for (const childId of status.childIds ?? []) {
        const p = byId.get(childId);
        if (!p || this.heardNodes.has(p.backendDOMNodeId)) continue;
        const text = collectText(p, byId);
        if (!text) continue;
        this.heardNodes.add(p.backendDOMNodeId);
        this.heard.push(text);
      }
    }
    return controls;
  }
  // Moves the focus to a control and presses Enter, as a screen reader user does.
  async press(control) {
    await this.client.send("DOM.focus", { backendNodeId: control.node });
    await this.page.keyboard.press("Enter");
  }
  heardSince(i, pred) {
    return this.heard.slice(i).some(pred);
  }
}

function collectText(node, byId) {
  const parts = [];
  const walk = (n) => {
    if (n.role?.value === "StaticText" && n.name?.value) parts.push(n.name.value);
    for (const c of n.childIds ?? []) if (byId.has(c)) walk(byId.get(c));
  };
  walk(node);
  return parts.join("").trim();
}

const PIECE = /^(.+), (\d+) left$/;

// Plays the level on screen to its end; returns what was heard during it.
async function playByEar(reader, deadlineMs) {
  const start = reader.heard.length;
  const deadline = Date.now() + deadlineMs;
  let selected = null, turns = 0;
  while (Date.now() < deadline) {
    const controls = await reader.read();
    const lines = reader.heard.slice(start);
    if (lines.some((l) => l.startsWith("Level complete") || l.startsWith("Time is up"))) return lines;
    // What was said last about the selection.
    for (const line of reader.heard.slice(start)) {
      let m;
      if ((m = line.match(/^(.+) selected, (\d) of 3$/))) selected = m[1];
      else if (line === "Selection dropped." || / matched\. /.test(line)) selected = null;
    }
    const consent = controls.find((c) => c.name === "Consent");
    if (consent) {
      await reader.press(consent);
      await h.sleep(1500);
      continue;
    }
    const byPicture = new Map();
    for (const c of controls) {
      const m = c.name.match(PIECE);
      if (!m) continue;
      if (!byPicture.has(m[1])) byPicture.set(m[1], []);
      byPicture.get(m[1]).push(c);
    }
    let picture = selected && byPicture.has(selected) ? selected : null;
    if (!picture && selected && turns < 4) {
      const turn = controls.find((c) => c.name === "Turn left");
      if (turn) {
        turns++;
        await reader.press(turn);
        await h.sleep(700);
        continue;
      }
    }
    if (!picture) {
      let most = 0;
      for (const [name, list] of byPicture) if (list.length > most) { most = list.length; picture = name; }
    }
    if (!picture) {
      await h.sleep(400);
      continue;
    }
    turns = 0;
    await reader.press(byPicture.get(picture)[0]);
    await h.sleep(700);  // the layer looks again twice a second
  }
  throw new Error("no level end heard; the last lines:\n  " + reader.heard.slice(-12).join("\n  "));
}

describe("accessibility in the browser", () => {
  let server, profile, browser;

  before(async () => {
    server = await h.startServer();
    profile = h.tempProfile();
    browser = await h.launch(profile);
  });

  after(async () => {
    await h.closeAll({ browser, server, profile });
  });

  it("a screen reader's player wins the tutorial and the timed level after it by the accessibility tree alone", async () => {
    const page = await h.openPhone(browser, server.url);
    const client = await page.createCDPSession();
    await client.send("Accessibility.enable");
    const reader = new ScreenReader(page, client);
    // Wait for the game's controls to appear in the tree.
    for (let i = 0; i < 120 && (await reader.read()).length === 0; i++) await h.sleep(500);

    const first = await playByEar(reader, 150000);
    console.log("heard in the tutorial:\n  " + first.join("\n  "));
    assert.ok(first.includes("Level 1. 9 pieces."), first.join(" | "));
    assert.ok(first.some((l) => / selected, 1 of 3$/.test(l)));
    assert.ok(first.some((l) => / matched\. 6 pieces left\.$/.test(l)));
    assert.ok(first.includes("Level complete! You won."));

    // The end screen's NEXT, found by its name, starts level 2: a timed level.
    let next;
    for (let i = 0; i < 40 && !next; i++) {
      await h.sleep(500);
      next = (await reader.read()).find((c) => c.name === "NEXT");
    }
    assert.ok(next, "no NEXT button on the end screen");
    await reader.press(next);
    const second = await playByEar(reader, 200000);
    console.log("heard in level 2:\n  " + second.join("\n  "));
    assert.ok(second.some((l) => /^Level 2\. \d+ pieces\.$/.test(l)), second.join(" | "));
    assert.ok(second.some((l) => /^\d+ seconds? left$/.test(l)), "the clock was never said");
    assert.ok(second.includes("Level complete! You won."), second.join(" | "));
    assert.equal(h.errorText(page), "");
    await page.close();
  });

  it("the settings' switches are switches, and the focus comes back to SETTINGS when they close", async () => {
    const page = await h.openPhone(browser, server.url + "?level=3");
    const client = await page.createCDPSession();
    await client.send("Accessibility.enable");
    const reader = new ScreenReader(page, client);
    let settings;
    for (let i = 0; i < 120 && !settings; i++) {
      await h.sleep(500);
      settings = (await reader.read()).find((c) => c.name === "Settings");
    }
    assert.ok(settings, "no Settings button");
    await reader.press(settings);
    await h.sleep(1500);
    const inside = await reader.read();
    const sound = inside.find((c) => c.name === "SOUND");
    assert.equal(sound?.role, "switch", JSON.stringify(inside.map((c) => c.name)));
    assert.ok(reader.heard.includes("SETTINGS"));
    // The focus went into the popup.
    const focusedName = () => page.evaluate(() => document.activeElement?.textContent ?? "");
    assert.notEqual(await focusedName(), "Settings");
    const close = inside.find((c) => c.name === "Close");
    await reader.press(close);
    await h.sleep(1500);
    await reader.read();
    assert.equal(await focusedName(), "Settings");
    await page.close();
  });

  it("axe-core finds no violation and Lighthouse scores accessibility 100 on the start, play and settings screens", async () => {
    // The tutorial is done (the first case): the start screen comes first.
    const page = await h.openPhone(browser, server.url);
    const client = await page.createCDPSession();
    await client.send("Accessibility.enable");
    const reader = new ScreenReader(page, client);
    const find = async (name) => {
      for (let i = 0; i < 120; i++) {
        const c = (await reader.read()).find((x) => x.name === name);
        if (c) return c;
        await h.sleep(500);
      }
      throw new Error(`no control named ${name}`);
    };
    const audit = async (screen) => {
      const violations = await axeViolations(page);
      const lh = await lighthouseScore(page);
      console.log(`${screen}: axe-core ${violations.length} violations, Lighthouse accessibility ${lh.score}`);
      assert.deepEqual(violations, [], screen);
      assert.equal(lh.score, 100, `${screen}: ${lh.failed.join(", ")}`);
    };
    await reader.press(await find("PLAY").then(async (play) => { await audit("start"); return play; }));
    await find("Hint");
    await h.sleep(2000);
    await audit("play");
    await reader.press(await find("Settings"));
    await find("SOUND");
    await h.sleep(1000);
    await audit("settings");
    await page.close();
  });

  it("the keyboard alone wins a level: Tab and Enter pressed on the page", async () => {
    const page = await h.openPhone(browser, server.url + "?events&level=2");
    await h.waitForEvents(page, "play_start");
    await page.focus("#canvas");
    const focusLines = () => h.events(page, "focus");
    const tab = async () => {
      await h.sleep(50);  // a tapped piece hands the focus on by itself: let that line come first
      const before = focusLines().length;
      await page.keyboard.press("Tab");
      for (let i = 0; i < 20; i++) {
        const lines = focusLines();
        if (lines.length > before) return lines[lines.length - 1];
        await h.sleep(50);
      }
      return null;
    };
    const lookAround = async () => {
      const seen = [];
      for (let i = 0; i < 200; i++) {
        const f = await tab();
        if (!f || (seen.length && f.piece === seen[0].piece && f.button === seen[0].button)) break;
        seen.push(f);
      }
      return seen;
    };
    const focusOn = async (want) => {
      for (let i = 0; i < 200; i++) {
        const f = await tab();
        if (!f) return false;
        if (Object.entries(want).every(([k, v]) => f[k] === v)) return true;
      }
      return false;
    };
    const deadline = Date.now() + 200000;
    let turns = 0;
    while (Date.now() < deadline && h.events(page, "level_end").length === 0) {
      const seen = await lookAround();
      const selections = h.events(page, "piece_selected");
      const last = selections[selections.length - 1];
      const picking = last && last.selected % 3 !== 0 ? last.picture : null;
      const byPicture = new Map();
      for (const f of seen) if (f.piece !== undefined) {
        if (!byPicture.has(f.picture)) byPicture.set(f.picture, []);
        byPicture.get(f.picture).push(f.piece);
      }
      let picture = picking !== null && byPicture.has(picking) ? picking : null;
      if (picture === null && picking !== null && turns < 4) {
        turns++;
        if (await focusOn({ button: "PlayPanel.OnClickRotateLeft" })) await page.keyboard.press("Enter");
        await h.sleep(400);
        continue;
      }
      turns = 0;
      if (picture === null) {
        let most = 0;
        for (const [p, list] of byPicture) if (list.length > most) { most = list.length; picture = p; }
      }
      if (picture === null) { await h.sleep(300); continue; }
      if (await focusOn({ piece: byPicture.get(picture)[0] })) {
        await page.keyboard.press("Enter");
        await h.sleep(300);
      }
    }
    const [end] = h.events(page, "level_end");
    assert.equal(end?.result, "win", JSON.stringify(end));
    await page.close();
  });
});
