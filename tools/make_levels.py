#!/usr/bin/env python3
"""Writes the authored levels: assets/Levels/1.json ... N.json and assets/Levels/total.txt.

Plain Python 3, no packages. Deterministic: the same script always writes the same bytes.
Run from anywhere:  python3 tools/make_levels.py

The difficulty curve
--------------------
Difficulty is measured, not guessed: bench/difficulty.py plays every level with simulated
players (the human player model, docs/difficulty.md) and tools/levels_difficulty.md holds its
table for these levels, with the command that made it. The curve it is tuned to:

  - first-try win share from ~100 % on the first levels to 60-70 % on the hardest late ones;
  - median share of the clock left from >= 70 % early to 10-25 % on the late peaks;
  - a breather after every peak.

What the model measures against these aims is summed up at the top of that table: two of them
are beyond what the game's rules let a level record do.

The clock is fixed by the game's rules (8 s a match, +60 s on level 2), so a level's difficulty
comes from what a player must scan: how many pieces (comboCount x 3) and how many different
pictures (imageCount) - few pictures means many copies of each, found at a glance; one picture
per match means three lonely copies in a big pile. 3D pieces, seen from every side, are slower
to tell apart than flat tiles.

Level 1 is the guided tutorial and its shape is fixed: nine tiles, pictures 0, 1 and 2 three
times each (comboCount 3, imageCount 3), because the tutorial places exactly nine pieces and
points at pictures 0, 1, 2 in turn. Levels 2 to 6 add one match each, and up to level 14 every
pile holds two pictures while a new player learns to scan a pile.

From level 7 on, the size follows a ramp from 8 to 60 matches over the campaign, and on top of
it a five-level wave: three steps up, a peak (at most 45 matches on tiles, 56 on 3D pieces), and a
breather well below the ramp. The share of
pictures to matches (imageCount / comboCount) rises along the campaign and more on each peak,
and falls on each breather. Late peaks reach 40 pictures on tiles and 24 on 3D pieces, so over
the campaign every picture of both themes and every 3D piece appears.

Piece kind: tiles (Square) are the default; 3D objects arrive on level 4 and take every third
level after it, plus every other peak from level 20 on (the peaks between are tiles). Object levels are capped at
OBJECT_MAX_COMBOS matches: 3D pieces are bulkier, so the same count makes a taller pile.

Levels 15 to N also serve random play once every authored level is done, so none of them is a
toy: the smallest level from 15 on still has 10 matches.
"""

import json
import os
import sys

TOTAL_LEVELS = 200       # authored levels; random play draws from 15..TOTAL_LEVELS
MAX_TILE_IMAGES = 40     # pictures per theme
MODELS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Models", "objects.json")
with open(MODELS) as _f:
    MAX_OBJECTS = len(json.load(_f))  # 3D templates: tools/make_models.py writes them first
RAMP_FROM = 8            # matches at level 7, where the ramp starts
LAST_COMBOS = 60         # matches on the biggest piles but the peaks (180 pieces)
PEAK_MAX_COMBOS = 45     # matches on the tile peaks: late ones hold 40 pictures, near one a match
OBJECT_MAX_COMBOS = 50   # matches; 150 3D pieces make a pile as tall as 180 tiles
OBJECT_PEAK_MAX_COMBOS = 56
RAMP_EXPONENT = 0.8      # <1: the size grows early, the pictures carry the late difficulty
WAVE = [0.85, 0.95, 1.05, 1.15, 0.70]  # size factor over the ramp within each block of five
RATIO_FROM, RATIO_TO = 0.25, 0.50      # imageCount / comboCount along the campaign
RATIO_PEAK = [0.0, 0.05, 0.10, 0.45, -0.15]  # added within each block of five (late: full)
SECONDS_PER_MATCH = 8.0
TAPS_PER_SECOND_HUMAN = 1.0  # a relaxed player; every level must fit the clock at this pace
RANDOM_FROM = 15
ONBOARDING_END = 7       # levels 2..6 grow by one match each, before the wave starts


def level_record(n):
    if n == 1:
        return {"objectType": "Square", "comboCount": 3, "imageCount": 3}
    step = (n - 2) % len(WAVE)
    peak = step == 3
    block = (n - 2) // len(WAVE)
    objects = n >= 4 and ((n - 4) % 3 == 0 or (n >= 20 and peak and block % 2 == 1))
    if n >= 20 and peak and block % 2 == 0:
        objects = False  # the other peaks are tiles, up to all 40 pictures
    if n < ONBOARDING_END:
        combos = n + 2  # one more match a level while the player learns
        images = 2
    else:
        t = (n - ONBOARDING_END) / (TOTAL_LEVELS - ONBOARDING_END)
        ramp = RAMP_FROM + (LAST_COMBOS - RAMP_FROM) * t ** RAMP_EXPONENT
        top = PEAK_MAX_COMBOS if peak else LAST_COMBOS
        combos = max(10 if n >= RANDOM_FROM else RAMP_FROM, min(top, round(ramp * WAVE[step])))
        if objects:
            combos = min(combos, OBJECT_PEAK_MAX_COMBOS if peak else OBJECT_MAX_COMBOS)
        ratio = RATIO_FROM + (RATIO_TO - RATIO_FROM) * t + RATIO_PEAK[step] * min(1.0, 2 * t)
        # Until level 15 two pictures: a new player learns to scan before piles get mixed.
        images = 2 if n < RANDOM_FROM else max(3, round(combos * ratio))
    images = min(images, combos, MAX_OBJECTS if objects else MAX_TILE_IMAGES)
    return {"objectType": "Object" if objects else "Square", "comboCount": combos, "imageCount": images}


def check(levels):
    first = levels[0]
    assert first == {"objectType": "Square", "comboCount": 3, "imageCount": 3}, first
    assert len(levels) >= RANDOM_FROM
    for n, lv in enumerate(levels, start=1):
        c, i = lv["comboCount"], lv["imageCount"]
        assert c >= 1 and i >= 1, (n, lv)
        cap = MAX_TILE_IMAGES if lv["objectType"] == "Square" else MAX_OBJECTS
        assert i <= cap, (n, lv)
        clock = c * SECONDS_PER_MATCH + (60 if n == 2 else 0)
        assert 3 * c / TAPS_PER_SECOND_HUMAN < clock, (n, lv)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Levels")
    os.makedirs(root, exist_ok=True)
    levels = [level_record(n) for n in range(1, TOTAL_LEVELS + 1)]
    check(levels)
    for old in os.listdir(root):
        if old.endswith(".json"):
            os.remove(os.path.join(root, old))
    for n, lv in enumerate(levels, start=1):
        with open(os.path.join(root, f"{n}.json"), "w", newline="\n") as f:
            f.write(json.dumps(lv) + "\n")
    with open(os.path.join(root, "total.txt"), "w", newline="\n") as f:
        f.write(f"{TOTAL_LEVELS}\n")
    if "-v" in sys.argv:
        for n, lv in enumerate(levels, start=1):
            print(n, lv["objectType"][0], lv["comboCount"], lv["imageCount"], "#" * lv["comboCount"])


if __name__ == "__main__":
    main()
