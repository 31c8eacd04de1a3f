#!/usr/bin/env python3
"""How hard each level is for people, measured with the human player model: every level is
played headless by N simulated players (each seed one player, docs/difficulty.md), each on a
fresh save, and one line a level gives

  level  pieces  pictures  kind  clock  left_median  left_p10  first_try_win

clock: the level's clock in seconds; left_median, left_p10: the share of the clock left at the
end of a try (a loss leaves 0), median and 10th percentile over the players; first_try_win: the
share of players who win the level on their first try (a run-out clock is offered the continue;
the model declines it, so a loss on time counts as a loss).

Usage: bench/difficulty.py [--binary build/release/tripile] [--assets assets] [--players 20]
                           [--levels 1-200] [--jobs N] [--markdown]
"""
import argparse
import concurrent.futures
import json
import os
import statistics
import subprocess
import sys
import tempfile


def play(binary, assets, level, seed):
    with tempfile.TemporaryDirectory(prefix="tripile-difficulty-") as data:
        out = subprocess.run(
            [binary, "--headless", "--assets", assets, "--data-dir", data, "--log-level", "off",
             "--level", str(level), "--autoplay", "--autoplay-model", "human",
             "--seed", str(seed), "--levels", "1"],
            capture_output=True, text=True, timeout=900, check=True).stdout
    for line in out.splitlines():
        if '"level_end"' in line:
            return json.loads(line)
    raise RuntimeError(f"level {level}, player {seed}: no level_end line in {out!r}")


def quantile(values, q):
    s = sorted(values)
    if len(s) == 1:
        return s[0]
    pos = q * (len(s) - 1)
    lo = int(pos)
    hi = min(lo + 1, len(s) - 1)
    return s[lo] + (s[hi] - s[lo]) * (pos - lo)


def level_record(assets, level):
    with open(os.path.join(assets, "Levels", f"{level}.json"), encoding="utf-8") as f:
        return json.load(f)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--binary", default="build/release/tripile")
    ap.add_argument("--assets", default="assets")
    ap.add_argument("--players", type=int, default=20)
    ap.add_argument("--levels", default="")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    ap.add_argument("--markdown", action="store_true", help="a Markdown table")
    a = ap.parse_args()
    with open(os.path.join(a.assets, "Levels", "total.txt"), encoding="utf-8") as f:
        total = int(f.read().strip())
    first, last = 1, total
    if a.levels:
        lo, _, hi = a.levels.partition("-")
        first, last = int(lo), int(hi or lo)
    levels = range(first, last + 1)
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        runs = {(lv, p): pool.submit(play, a.binary, a.assets, lv, 1000 + p)
                for lv in levels for p in range(a.players)}
        results = {k: f.result() for k, f in runs.items()}

    header = ["level", "pieces", "pictures", "kind", "clock", "left_median", "left_p10",
              "first_try_win"]
    if a.markdown:
        print("| " + " | ".join(header) + " |")
        print("|" + "---|" * len(header))
    else:
        print("\t".join(header))
    for lv in levels:
        rec = level_record(a.assets, lv)
        ends = [results[(lv, p)] for p in range(a.players)]
        left = [(e["clock_left"] / e["clock"] if e["result"] == "win" and e["clock"] > 0 else 0.0)
                for e in ends]
        wins = sum(e["result"] == "win" for e in ends) / len(ends)
        kind = "tiles" if rec["objectType"] == "Square" else "3D"
        pictures = min(rec["imageCount"], rec["comboCount"])
        row = [str(lv), str(ends[0]["pieces"]), str(pictures), kind, f"{ends[0]['clock']:.0f}",
               f"{statistics.median(left):.2f}", f"{quantile(left, 0.1):.2f}", f"{wins:.2f}"]
        print(("| " + " | ".join(row) + " |") if a.markdown else "\t".join(row))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
