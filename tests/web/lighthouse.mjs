// Lighthouse (from npm, pinned in package.json) on the browser build, in its default mobile
// setting (a mid-range phone, simulated slow 4G and a 4x slower processor), a fresh profile each
// run, served by scripts/serve_web.py with its compressed copies:
//   node tests/web/lighthouse.mjs [--runs N]      (scripts/lighthouse.sh installs and runs it)
// Prints each run's scores and figures, the audits that lost points, and the lowest score of
// each category over the runs; exits 1 when a goal is missed (performance 90, accessibility 95,
// best practices 100). Debian's Chromium (or TRIPILE_CHROMIUM) is the browser.
import * as chromeLauncher from "chrome-launcher";
import lighthouse from "lighthouse";
import * as h from "./harness.mjs";

const argv = process.argv.slice(2);
const runsAt = argv.indexOf("--runs");
const RUNS = runsAt >= 0 ? Number(argv[runsAt + 1]) : 3;
const GOALS = { performance: 90, accessibility: 95, "best-practices": 100 };
const FIGURES = {
  "first-contentful-paint": "FCP",
  "largest-contentful-paint": "LCP",
  "total-blocking-time": "TBT",
  "speed-index": "SI",
  "cumulative-layout-shift": "CLS",
};

const flags = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
               "--ignore-gpu-blocklist", "--disable-background-networking", "--disable-component-update",
               "--disable-sync", "--no-first-run", "--no-default-browser-check", "--mute-audio"];
if (process.getuid?.() === 0) flags.push("--no-sandbox");

const server = await h.startServer();
const lowest = {};
try {
  for (let run = 1; run <= RUNS; run++) {
    const chrome = await chromeLauncher.launch({ chromePath: h.findChromium(), chromeFlags: flags });
    let result;
    try {
      result = await lighthouse(server.url, {
        port: chrome.port, output: "json", logLevel: "error",
        onlyCategories: Object.keys(GOALS),
      });
    } finally {
      await chrome.kill();
    }
    const { categories, audits } = result.lhr;
    const scores = Object.keys(GOALS).map((c) => {
      const score = Math.round((categories[c]?.score ?? 0) * 100);
      lowest[c] = Math.min(lowest[c] ?? 100, score);
      return `${c} ${score}`;
    });
    const figures = Object.entries(FIGURES).map(([id, name]) => `${name} ${audits[id]?.displayValue ?? "?"}`);
    console.log(`run ${run}: ${scores.join(", ")}; ${figures.join(", ")}`);
    for (const c of Object.keys(GOALS)) {
      for (const ref of categories[c]?.auditRefs ?? []) {
        const a = audits[ref.id];
        if (ref.weight > 0 && a && a.score !== null && a.score < 1)
          console.log(`  ${c}: ${a.id} ${Math.round(a.score * 100)}${a.displayValue ? ` (${a.displayValue})` : ""}: ${a.title}`);
      }
    }
  }
} finally {
  await server.stop();
}
const missed = Object.entries(GOALS).filter(([c, goal]) => lowest[c] < goal);
console.log(`lowest of ${RUNS} runs: ` + Object.keys(GOALS).map((c) => `${c} ${lowest[c]}`).join(", ") +
            (missed.length ? `; below the goal: ${missed.map(([c, g]) => `${c} (${g})`).join(", ")}` : "; every goal met"));
process.exit(missed.length ? 1 : 0);
