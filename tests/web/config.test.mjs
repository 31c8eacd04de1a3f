// The remote configuration in the browser: the game fetches it from another origin (a small
// server of this test, on another port), and when that fetch fails in any of the ways a page
// sees (an error status, an answer the page may not read, a refused connection) it takes the
// load-error path at once, keeps its defaults and plays on.
import { describe, it, before, after } from "node:test";
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { existsSync, rmSync } from "node:fs";
import path from "node:path";
import * as h from "./harness.mjs";

if (!existsSync(path.join(h.SITE, "tripile.wasm"))) {
  throw new Error(`no browser build in ${h.SITE}: run scripts/build.sh web first`);
}

// How the configuration's server answers, by mode.
const ANSWERS = {
  ok: { status: 200, cors: true, body: '{"androidReviewVersion": "0.0.0"}' },
  unavailable: { status: 503, cors: true, body: "down for maintenance" },
  missing: { status: 404, cors: true, body: "no such file" },
  "not for this page": { status: 200, cors: false, body: '{"androidReviewVersion": "0.0.0"}' },
};

describe("the remote configuration in the browser", () => {
  let config, configUrl, mode, requests = 0;
  let site, server, profile, browser;

  before(async () => {
    config = createServer((req, res) => {
      requests++;
      const a = ANSWERS[mode];
      const headers = { "Content-Type": "application/json", "Cache-Control": "no-store" };
      if (a.cors) headers["Access-Control-Allow-Origin"] = "*";
      res.writeHead(a.status, headers);
      res.end(a.body);
    });
    await new Promise((resolve) => config.listen(0, "127.0.0.1", resolve));
    configUrl = `http://127.0.0.1:${config.address().port}/config.json`;
    site = h.siteWithSettings({ configUrl });
    server = await h.startServer(site);
    profile = h.tempProfile();
    browser = await h.launch(profile);
  });

  after(async () => {
    await h.closeAll({ browser, server, profile });
    if (config?.listening) await new Promise((resolve) => config.close(resolve));
    if (site) rmSync(site, { recursive: true, force: true });
  });

  // What the fetch in the page reports when the browser gives it no answer to read.
  const unreadable = () => `Load config error: Cannot fetch ${configUrl}: Failed to fetch ` +
    "(a network failure, or the server does not allow this page to read it: CORS)";

  // In order: the last one stops the configuration's server.
  const CASES = [
    { name: "reads an answer it may read (the other cases' control)", mode: "ok", line: () => "Load config success" },
    { name: "takes the load-error path on an error status", mode: "unavailable", line: () => "Load config error: HTTP 503 Service Unavailable" },
    { name: "takes the same path on a file that is not there", mode: "missing", line: () => "Load config error: HTTP 404 Not Found" },
    { name: "takes the load-error path on an answer without CORS headers", mode: "not for this page", line: unreadable },
    { name: "takes the load-error path when the connection is refused", mode: "refused", line: unreadable },
  ];

  for (const c of CASES) {
    it(`${c.name}, and plays`, async () => {
      mode = c.mode;
      if (mode === "refused") {
        config.closeAllConnections();
        await new Promise((resolve) => config.close(resolve));
      }
      const asked = requests;
      const page = await h.phonePage(browser);
      await page.goto(server.url + "?events&level=2");
      const outcome = await h.waitForLine(page, /\] \[info\] (Load config (success|error)|Parse config error)/);
      assert.equal(outcome.text.replace(/^\[[0-9:.]+\] \[info\] /, ""), c.line());
      if (mode !== "refused") assert.equal(requests, asked + 1, "the configuration was not asked for once");
      // The answer (or its failure) ended the wait, not the 3 s time-out.
      await h.waitForLine(page, /isLoadConfigDone: True, isLoadConfigTimeout: False/, 10000);

      const start = await h.waitForPlay(page);
      assert.equal(start.level, 2);
      // No uncaught exception and no error of the game's own: what the console may hold is the
      // browser's report of the failed request.
      const errors = page.tripile.errors.filter((e) => !isBrowserReport(e));
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  // Chromium's own console lines about a request that failed or that it refused to read.
  function isBrowserReport(line) {
    return line.startsWith("Failed to load resource: ") ||
      line.startsWith(`Access to fetch at '${configUrl}' from origin`);
  }
});
