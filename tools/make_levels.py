#!/usr/bin/env python3
"""Writes the authored levels: assets/Levels/1.json ... N.json and assets/Levels/total.txt.

Plain Python 3, no packages. Deterministic: the same script always writes the same bytes.
Run from anywhere:  python3 tools/make_levels.py

The difficulty curve
--------------------
Level 1 is the guided tutorial and its shape is fixed: nine tiles, pictures 0, 1 and 2 three
times each (comboCount 3, imageCount 3), because the tutorial places exactly nine pieces and
points at pictures 0, 1, 2 in turn.

From level 2 on, a level's size is the number of matches (comboCount, 3 pieces each). It follows
a slow ramp from 4 matches (12 pieces) to 60 matches (180 pieces) at the last level, bent
(exponent 1.2) so the first dozen levels grow gently while a new player learns to scan a pile.
Levels 2 to 6 simply add one match each (4, 5, 6, 7, 8). From level 7 on, on top of the ramp
sits a five-level wave: levels climb for four steps to a "peak" and the next
level drops back well below the ramp, a breather after every hard one.

The number of different pictures (imageCount) sets how hard a pile is to read: few pictures
means many copies of each and triples are easy to find. It starts at about three quarters of
the match count (almost every picture once) on small levels and settles near a third on the
big ones, so a 180-piece pile has ~20 pictures with 9 copies each instead of 60 lonely triples.
It never exceeds the distinct pictures a piece kind can show (40 tiles, MAX_OBJECTS 3D
templates), so every image of a level really looks different.

Piece kind: tiles (Square) are the default. 3D objects arrive on level 4 and then take every
third level, plus every peak from level 20 on, since objects are the most fun on big piles.
Object levels are capped at OBJECT_MAX_COMBOS matches: 3D pieces are bulkier than flat tiles,
so the same count makes a taller pile.

The clock is 8 s a match (+60 s on level 2). At 60 matches that is 480 s: a player who needs
three taps a second... is not needed; a calm player at one tap a second (3 s a match) still
finishes with more than half the clock left. The autoplay bot at 4 taps a second needs 0.75 s
a match. The check below keeps every level within TAPS_PER_SECOND_HUMAN of its clock.

Levels 15 to N also serve random play once every authored level is done, so none of them is a
tutorial-like toy: the smallest level from 15 on still has 10 matches.
"""

import json
import os
import sys

TOTAL_LEVELS = 50        # authored levels; random play draws from 15..TOTAL_LEVELS
MAX_TILE_IMAGES = 40     # pictures per theme
MODELS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Models", "objects.json")
with open(MODELS) as _f:
    MAX_OBJECTS = len(json.load(_f))  # 3D templates: tools/make_models.py writes them first
FIRST_COMBOS = 4         # matches on level 2
LAST_COMBOS = 60         # matches on the last level (180 pieces)
OBJECT_MAX_COMBOS = 50   # matches; 150 3D pieces make a pile as tall as 180 tiles
RAMP_EXPONENT = 1.2      # >1 keeps early levels small for longer
WAVE = [0.85, 0.95, 1.05, 1.15, 0.70]  # factor over the ramp within each block of five levels
SECONDS_PER_MATCH = 8.0
TAPS_PER_SECOND_HUMAN = 1.0  # a relaxed player; every level must fit the clock at this pace
RANDOM_FROM = 15
ONBOARDING_END = 7       # levels 2..6 grow by one match each, before the wave starts


def level_record(n):
    if n == 1:
        return {"objectType": "Square", "comboCount": 3, "imageCount": 3}

    t = (n - 2) / (TOTAL_LEVELS - 2)
    ramp = FIRST_COMBOS + (LAST_COMBOS - FIRST_COMBOS) * t ** RAMP_EXPONENT
    if n < ONBOARDING_END:
        combos = n + 2  # one more match a level while the player learns
    else:
        combos = round(ramp * WAVE[(n - 2) % len(WAVE)])
    if n == TOTAL_LEVELS:
        combos = LAST_COMBOS  # the finale is the biggest pile
    combos = max(FIRST_COMBOS, min(LAST_COMBOS, combos))
    if n >= RANDOM_FROM:
        combos = max(10, combos)

    peak = (n - 2) % len(WAVE) == 3
    objects = n >= 4 and ((n - 4) % 3 == 0 or (n >= 20 and peak))
    if n == TOTAL_LEVELS:
        objects = False
    if objects:
        combos = min(combos, OBJECT_MAX_COMBOS)

    ratio = 0.75 - 0.42 * min(1.0, combos / LAST_COMBOS)
    images = max(3, round(combos * ratio))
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
