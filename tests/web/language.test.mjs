// The language on a first visit: a browser whose preferred language is Japanese (Chromium
// started with --lang=ja) gets the page's texts and the game in Japanese, with nothing chosen
// in the game's settings; an English browser gets English.
import { describe, it, after } from "node:test";
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import path from "node:path";
import * as h from "./harness.mjs";

if (!existsSync(path.join(h.SITE, "tripile.wasm"))) {
  throw new Error(`no browser build in ${h.SITE}: run scripts/build.sh web first`);
}

describe("the language of a first visit", () => {
  const opened = [];
  after(async () => {
    for (const o of opened) await h.closeAll(o);
  });

  // The status line's words while the game downloads or starts, in each language.
  const cases = [["ja", "ja", ["読み込み中", "起動中"]], ["en-US", "en", ["Loading", "Starting"]]];
  for (const [lang, tag, statusWords] of cases) {
    it(`a browser preferring ${lang} gets the game in ${tag}`, async () => {
      const server = await h.startServer();
      const profile = h.tempProfile();
      const browser = await h.launch(profile, [`--lang=${lang}`, `--accept-lang=${lang}`]);
      opened.push({ browser, server, profile });
      const page = await h.phonePage(browser);
      // The page's own words, before the game has started.
      await page.goto(server.url + "?events");
      const [pageLang, status] = await page.evaluate(
        () => [document.documentElement.lang, document.getElementById("status").textContent]);
      assert.equal(pageLang, tag);
      assert.ok(statusWords.some((w) => status.startsWith(w)), status);
      assert.ok(await page.evaluate((l) => navigator.languages[0].startsWith(l), lang.slice(0, 2)));
      // The game reads navigator.languages and says which catalogue it speaks.
      const line = await h.waitForLine(page, /Language: /);
      assert.match(line.text, new RegExp(`Language: ${tag}$`));
      await h.waitForPlay(page);
      assert.equal(h.errorText(page), "");
      await page.close();
    });
  }
});
