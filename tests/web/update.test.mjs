// A new build replaces the offline copy: a copy of the site is served, visited, then rebuilt
// with a changed page (web/site.cmake stamps a new service worker); the visit after the new
// worker installed gets the new page, and only the new cache is left.
import { describe, it, before, after } from "node:test";
import assert from "node:assert/strict";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { execFileSync } from "node:child_process";
import { tmpdir } from "node:os";
import path from "node:path";
import * as h from "./harness.mjs";

const MARK = "<!-- the second build -->";

function buildId(site) {
  return readFileSync(path.join(site, "sw.js"), "utf8").match(/const BUILD = "([^"]+)";/)[1];
}

describe("an update of the site", () => {
  let work, site, web, server, profile, browser;

  before(async () => {
    work = mkdtempSync(path.join(tmpdir(), "tripile-update-"));
    site = path.join(work, "site");
    web = path.join(work, "web");
    cpSync(h.SITE, site, { recursive: true });
    cpSync(path.join(h.ROOT, "web"), web, { recursive: true });
    // The site script also takes the privacy page and the loading screen's font from the assets
    // beside web/.
    cpSync(path.join(h.ROOT, "assets/privacy-policy.html"), path.join(work, "assets/privacy-policy.html"));
    cpSync(path.join(h.ROOT, "assets/Fonts/Comfortaa-Bold.ttf"), path.join(work, "assets/Fonts/Comfortaa-Bold.ttf"));
    server = await h.startServer(site);
    profile = h.tempProfile();
    browser = await h.launch(profile);
  });

  after(async () => {
    await h.closeAll({ browser, server, profile });
    if (work) rmSync(work, { recursive: true, force: true });
  });

  const registration = (page) => page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => ({
    active: r?.active?.state ?? null, waiting: r?.waiting?.state ?? null,
  })));
  const cacheNames = (page) => page.evaluate(() => caches.keys());
  let diagnosis = null;
  let firstFrameMs = (from) => null;
  async function until(what, check, ms = 60000) {
    const deadline = Date.now() + ms;
    for (;;) {
      try {
        if (await check()) return;
      } catch { /* the page was navigating */ }
      if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}` + (await diagnosis?.().catch(() => "") ?? ""));
      await new Promise((r) => setTimeout(r, 200));
    }
  }

  it("serves the new build at the next start once its worker has installed", async () => {
    const first = buildId(site);
    const page = await h.phonePage(browser);
    diagnosis = async () => `; worker ${JSON.stringify(await registration(page))}, caches ${JSON.stringify(await cacheNames(page))}, ` +
      `console:\n${page.tripile.lines.slice(-15).map((l) => `  ${l.type}: ${l.text}`).join("\n")}`;
    // The "first frame after N ms" of a start since console line `from`, or null.
    firstFrameMs = (from) => {
      const line = page.tripile.lines.slice(from).find((l) => /^Tripile: first frame after \d+ ms$/.test(l.text));
      return line ? Number(line.text.match(/(\d+) ms$/)[1]) : null;
    };
    await page.goto(server.url);
    await until("the first worker", async () => (await registration(page)).active === "activated");
    assert.deepEqual(await cacheNames(page), [`tripile-${first}`]);

    // The second build: a changed page, a newly stamped worker.
    const index = path.join(web, "index.html");
    writeFileSync(index, readFileSync(index, "utf8").replace("<title>", MARK + "\n<title>"));
    execFileSync("cmake", [`-DWEB_DIR=${web}`, `-DSITE_DIR=${site}`, "-P", path.join(h.ROOT, "web/site.cmake")], { stdio: "ignore" });
    const second = buildId(site);
    assert.notEqual(second, first);

    // A start while the old worker is active is served the old copy; the new worker installs
    // beside it and waits.
    await page.reload();
    assert.ok(!(await page.content()).includes(MARK), "the running build was swapped under the page");
    await until("the new worker to wait", async () => (await registration(page)).waiting === "installed");

    // The next start has it take over and reloads on the new files; the old cache is gone.
    const from = page.tripile.lines.length;
    await page.reload();
    await until("the new page or a start on the old one", async () => (await page.content()).includes(MARK) || firstFrameMs(from) !== null);
    if (!(await page.content()).includes(MARK)) {
      // The page waits at most 5 s for the take-over, then starts on the files it has; on a
      // loaded machine the take-over can miss that (the game then started after the limit, not
      // before it), and the worker that took over serves the start after.
      assert.ok(firstFrameMs(from) >= 5000, `the old build ran though the page started after ${firstFrameMs(from)} ms`);
      await until("the new worker to take over", async () => {
        const r = await registration(page);
        return r.active === "activated" && r.waiting === null;
      });
      await page.reload();
      await until("the new page", async () => (await page.content()).includes(MARK));
    }
    await until("the old cache to go", async () => (await cacheNames(page)).length === 1);
    assert.deepEqual(await cacheNames(page), [`tripile-${second}`]);
    assert.equal((await registration(page)).active, "activated");
    assert.equal(h.errorText(page), "");
    await page.close();
  });
});
