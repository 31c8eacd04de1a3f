#!/usr/bin/env python3
"""Builds the 3D pieces: assets/Models/<name>.obj, its icon <name>.png (a render from above at an
angle, for the UI) and assets/Models/objects.json (index order).

Each piece is its own picture, so every one differs from the others in outline AND in colour,
and reads from above at an angle at about 1.5 units on screen. They fit a 1-unit box centred on
the origin, y up, and stay compact (the physics uses the convex hull of the points). All are
under 1500 triangles. The order puts the most recognisable, most different pieces first, since
the early object levels use images 0, 1, 2, ...

Plain Python 3; deterministic (fixed seeds). Run: python3 tools/make_models.py
"""

import filecmp
import json
import math
import os
import random
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import render_obj  # noqa: E402
from meshkit import (Model, Part, hexrgb, lathe, lerp, puffy_extrude, rotate_x, rotate_y,  # noqa: E402
                     rotate_z, scale, sphere_profile, superellipsoid, torus, translate, tube)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUT = os.path.join(ROOT, "assets", "Models")
MAX_TRIANGLES = 1500
ICON_SIZE = 128  # pixels, the <name>.png beside each model


def solid(c):
    rgb = hexrgb(c)
    return lambda *args: rgb


def leaf_outline(length, width, n=10):
    """Pointed leaf along +x, angle order +x -> +z."""
    pts = []
    for k in range(n):
        a = 2 * math.pi * k / n
        x = length * 0.5 * math.cos(a)
        z = width * 0.5 * math.sin(a) * (1 - 0.35 * math.cos(a))
        pts.append((x + length * 0.5, z))
    return pts


def leaf(length, width, thickness, colour, rot_y, tilt, at):
    p = puffy_extrude(leaf_outline(length, width), (length * 0.5, 0.0), thickness, 3,
                      lambda x, y, z, s: lerp(hexrgb(colour), hexrgb("#2f7d32"), 0.3 * (1 - s)))
    p.transform(rotate_z(tilt)).transform(rotate_y(rot_y)).transform(translate(*at))
    return p


def sphere(r, centre, colour, seg=14, rings=9, squash=1.0):
    prof = sphere_profile(r, rings, 0.0, squash)
    return lathe(prof, seg, colour).transform(translate(*centre))


def studs(prof, spots, radius, flat, colour, seg=8, rings=4):
    """Small squashed spheres set into a surface of revolution: spots are (profile position
    0..1, angle in radians); each lies along the surface normal there. For seeds and spots that
    vertex colours on a coarse mesh would smear."""
    parts = []
    n = len(prof) - 1
    for t, a in spots:
        f = t * n
        j = min(n - 1, int(f))
        (r0, y0), (r1, y1) = prof[j], prof[j + 1]
        u = f - j
        r, y = r0 + (r1 - r0) * u, y0 + (y1 - y0) * u
        dr, dy = r1 - r0, y1 - y0
        elev = math.degrees(math.atan2(-dr, dy))  # normal (dy, -dr) in the (r, y) plane
        p = lathe(sphere_profile(radius, rings, 0.0, flat), seg, colour)
        p.transform(rotate_z(-(90 - elev))).transform(translate(r, y, 0)).transform(rotate_y(-math.degrees(a)))
        parts.append(p)
    return parts


# ---- the pieces ------------------------------------------------------------------------------

def apple():
    m = Model("apple")
    prof = [(0.0, -0.40), (0.14, -0.45), (0.30, -0.42), (0.42, -0.30), (0.49, -0.12), (0.50, 0.05),
            (0.47, 0.20), (0.39, 0.33), (0.27, 0.40), (0.15, 0.38), (0.06, 0.32), (0.0, 0.29)]
    red, dark, blush = hexrgb("#e0262f"), hexrgb("#9e1220"), hexrgb("#f25a3a")
    m.add(lathe(prof, 22, lambda x, y, z, a, t: lerp(lerp(dark, red, min(1, 0.55 + t * 2.2)), blush,
                                                       max(0, math.cos(a - 0.8)) * 0.45)))
    m.add(tube([(0, 0.28, 0), (0.01, 0.40, 0), (0.05, 0.52, 0)], lambda t: 0.028, 6, solid("#6b3e1e")))
    m.add(leaf(0.26, 0.13, 0.02, "#4caf3e", 20, 25, (0.03, 0.42, 0)))
    return m


def banana():
    m = Model("banana")
    path = []
    for k in range(17):
        a = math.radians(205 + 130 * k / 16)
        path.append((0.75 * math.cos(a), 0.12 * math.sin(math.pi * k / 16), 0.75 * math.sin(a) + 0.55))
    yellow, green, brown = hexrgb("#ffd43b"), hexrgb("#c9d84a"), hexrgb("#5b3a1a")

    def colour(x, y, z, t, a):
        if t < 0.05 or t > 0.96:
            return brown
        c = lerp(green, yellow, min(1.0, t * 4)) if t < 0.25 else yellow
        return lerp(c, hexrgb("#f0b429"), 0.25 * (1 + math.cos(a * 5)) / 2)
    m.add(tube(path, lambda t: 0.025 + 0.18 * math.sin(math.pi * t) ** 0.55, 10, colour))
    return m


def carrot():
    m = Model("carrot")
    prof = [(0.0, -0.50), (0.05, -0.42), (0.10, -0.28), (0.15, -0.12), (0.20, 0.05), (0.23, 0.20),
            (0.24, 0.28), (0.20, 0.34), (0.09, 0.37), (0.0, 0.37)]
    orange, dark = hexrgb("#ff8c1a"), hexrgb("#d9600b")
    m.add(lathe(prof, 16, lambda x, y, z, a, t: lerp(orange, dark, 0.5 * max(0, math.sin(y * 38))),
                radial=lambda a, t: 1 + 0.03 * math.sin(a * 3)))
    m.add(tube([(0, 0.34, 0), (0, 0.44, 0)], lambda t: 0.05, 8, solid("#3d8b37")))
    for k, rot in enumerate((0, 120, 240)):
        m.add(leaf(0.30, 0.12, 0.02, ["#43a047", "#5cbf4f", "#388e3c"][k], rot, 62, (0, 0.42, 0)))
    for part in m.parts:
        part.transform(rotate_z(-80))  # a carrot lies on its side; seen from above it shows its length
    return m


def donut():
    m = Model("donut")
    rng = random.Random(4)
    dough, icing = hexrgb("#e3a857"), hexrgb("#ff77b4")
    sprinkles = [hexrgb(c) for c in ("#ffffff", "#ffe14d", "#4dd2ff", "#7c4dff", "#5ee06a")]
    marks = {}

    def colour(x, y, z, u, v):
        # Frosted on both faces, so a donut that lands upside down is still a pink donut; the
        # dough shows only in a wavy band round its outer and inner edges.
        edge = 0.05 + 0.03 * math.sin(7 * u)
        if abs(y) > edge:
            key = (round(u, 3), round(v, 3))
            if key not in marks:
                marks[key] = rng.choice(sprinkles) if rng.random() < 0.12 and abs(y) > 0.08 else None
            return marks[key] or icing
        return dough
    m.add(torus(0.31, 0.17, 34, 18, colour))
    return m


def cupcake():
    m = Model("cupcake")
    teal, dark_teal = hexrgb("#2ec4b6"), hexrgb("#1b998b")
    wrap = [(0.0, -0.45), (0.27, -0.45), (0.31, -0.30), (0.35, -0.12), (0.37, -0.05), (0.30, -0.05), (0.0, -0.05)]
    m.add(lathe(wrap, 32, lambda x, y, z, a, t: lerp(teal, dark_teal, (1 + math.cos(a * 16)) / 4),
                radial=lambda a, t: 1 + 0.035 * math.cos(a * 16)))
    frost = [(0.0, -0.06), (0.40, -0.06), (0.42, 0.02), (0.38, 0.09), (0.33, 0.12), (0.34, 0.17),
             (0.27, 0.23), (0.22, 0.25), (0.22, 0.30), (0.14, 0.36), (0.06, 0.40), (0.0, 0.41)]
    pink, light = hexrgb("#c38fff"), hexrgb("#e9d5ff")
    m.add(lathe(frost, 24, lambda x, y, z, a, t: lerp(pink, light, 0.5 * max(0, math.sin(t * 18 + a))),
                radial=lambda a, t: 1 + 0.05 * math.sin(a * 3 + t * 9)))
    m.add(sphere(0.09, (0.0, 0.46, 0.0), solid("#e5173f"), 12, 8))
    return m


def mushroom():
    m = Model("mushroom")
    red = hexrgb("#e53935")
    cap = [(0.0, 0.02), (0.30, 0.02), (0.48, -0.02), (0.50, 0.05), (0.49, 0.12), (0.46, 0.19),
           (0.42, 0.26), (0.37, 0.32), (0.31, 0.37), (0.25, 0.41), (0.18, 0.44), (0.11, 0.47),
           (0.05, 0.48), (0.0, 0.48)]

    # The cap's underside is red too, so a mushroom lying on its cap still reads as the red
    # toadstool.
    m.add(lathe(cap, 24, lambda x, y, z, a, t: hexrgb("#d32f2f") if t < 0.25 else red))
    spots = [(0.97, 0.0)] + [(0.72, k * 1.2566) for k in range(5)] + [(0.45, 0.63 + k * 1.2566) for k in range(5)]
    for p in studs(cap, spots, 0.09, 0.3, solid("#fffaf2"), 10, 4):
        m.add(p)
    for k in range(4):  # white spots under the brim as well
        a = k * math.pi / 2 + 0.5
        m.add(sphere(0.055, (0.36 * math.cos(a), -0.005, 0.36 * math.sin(a)), solid("#fffaf2"), 6, 2, squash=0.3))
    stem = [(0.0, -0.50), (0.18, -0.50), (0.20, -0.42), (0.16, -0.25), (0.13, -0.05), (0.13, 0.02), (0.0, 0.02)]
    m.add(lathe(stem, 16, solid("#fbf3e4")))
    return m


def lollipop():
    m = Model("lollipop")
    outline = [(0.30 * math.cos(2 * math.pi * k / 32), 0.30 * math.sin(2 * math.pi * k / 32)) for k in range(32)]
    colours = [hexrgb("#ff3d8b"), hexrgb("#fff3f8"), hexrgb("#ffcc00"), hexrgb("#fff3f8")]

    def colour(x, y, z, s):
        r = math.hypot(x, z)
        a = math.atan2(z, x)
        band = int(((a / (2 * math.pi)) * 4 + r * 14) % 4)
        return colours[band]
    disc = puffy_extrude(outline, (0.0, 0.0), 0.075, 4, colour, round_fraction=0.12, cap_rings=6)
    m.add(disc)
    m.add(tube([(0.26, 0, 0), (0.68, 0, 0)], lambda t: 0.03, 8, solid("#f5f5f5")))
    return m


def ice_cream():
    m = Model("ice_cream")
    waffle, dark = hexrgb("#e0a458"), hexrgb("#b9783a")
    cone = [(0.0, -0.62), (0.04, -0.54), (0.20, -0.02), (0.25, 0.02), (0.0, 0.02)]

    def grid(x, y, z, a, t):
        v = math.sin(a * 7 + y * 22) * math.sin(a * 7 - y * 22)
        return dark if abs(v) < 0.18 else waffle
    m.add(lathe(cone, 28, grid))
    mint, drip = hexrgb("#7ee0b5"), hexrgb("#a9f0cf")
    scoop = [(0.0, -0.01), (0.25, -0.01), (0.29, 0.03), (0.30, 0.12), (0.27, 0.23), (0.20, 0.31),
             (0.10, 0.36), (0.0, 0.37)]
    m.add(lathe(scoop, 24, lambda x, y, z, a, t: lerp(mint, drip, 0.4 * t),
                radial=lambda a, t: 1 + (0.06 * math.sin(a * 5) if t < 0.3 else 0.0)))
    rng = random.Random(8)
    for k in range(7):
        a = k * 2 * math.pi / 7 + rng.random() * 0.5
        m.add(sphere(0.045, (0.24 * math.cos(a), 0.16 + 0.08 * rng.random(), 0.24 * math.sin(a)),
                     solid("#5a3420"), 6, 4))
    for part in m.parts:
        part.transform(rotate_z(-70))  # lying on its side, so the cone shows from above
    return m


def star_cookie():
    m = Model("star_cookie")
    outline = []
    for k in range(10):
        a = math.pi / 2 + 2 * math.pi * k / 10
        r = 0.5 if k % 2 == 0 else 0.22
        # a few points along each edge keep the rounded rim even
        outline.append((r * math.cos(a), r * math.sin(a)))
    fine = []
    for i in range(10):
        p, q = outline[i], outline[(i + 1) % 10]
        for s in range(3):
            fine.append(lerp(p, q, s / 3))
    gold, icing = hexrgb("#d9923b"), hexrgb("#fff4c2")
    m.add(puffy_extrude(fine, (0.0, 0.0), 0.09, 5,
                        lambda x, y, z, s: icing if (abs(y) > 0.06 and s > 0.9) else lerp(hexrgb("#a8652a"), gold, s),
                        round_fraction=0.10, cap_rings=4))
    return m


def heart_candy():
    m = Model("heart_candy")
    pts = []
    for k in range(40):
        t = 2 * math.pi * k / 40
        x = 16 * math.sin(t) ** 3
        z = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((x / 34, z / 34 + 0.05))
    pts.reverse()
    pink, light = hexrgb("#ff2e88"), hexrgb("#ff9cc9")
    m.add(puffy_extrude(pts, (0.0, 0.0), 0.16, 7, lambda x, y, z, s: lerp(pink, light, max(0.0, y) * 2.5),
                        round_fraction=0.22, cap_rings=5))
    return m


def egg():
    m = Model("egg")
    prof = []
    for k in range(17):
        t = k / 16
        prof.append((0.36 * math.sin(math.pi * t) * (1 + 0.12 * math.cos(math.pi * t)), -0.5 * math.cos(math.pi * t)))
    cream, warm = hexrgb("#fbf1df"), hexrgb("#eed6b4")
    m.add(lathe(prof, 20, lambda x, y, z, a, t: lerp(warm, cream, t)))
    return m


def cheese():
    m = Model("cheese")
    tri = [(-0.5, -0.32), (0.5, 0.0), (-0.5, 0.32)]
    fine = []
    for i in range(3):
        p, q = tri[i], tri[(i + 1) % 3]
        for s in range(8):
            fine.append(lerp(p, q, s / 8))
    yellow, rind = hexrgb("#ffe680"), hexrgb("#f2d060")
    holes = [(-0.25, 0.05), (0.0, -0.08), (-0.35, -0.18), (0.15, 0.05), (-0.1, 0.17)]

    m.add(puffy_extrude(fine, (-0.17, 0.0), 0.2, 4, lambda x, y, z, s: yellow if x > -0.44 else rind,
                        round_fraction=0.06, cap_rings=2))
    for i, (hx, hz) in enumerate(holes):
        r = 0.055 if i % 2 == 0 else 0.04
        m.add(sphere(r, (hx, 0.2 - r * 0.15, hz), solid("#e09a0c"), 10, 4, squash=0.25))
    # Holes in the cut faces too: a wedge seen end-on is still Swiss cheese.
    for side in (1, -1):
        for u, y in ((0.25, 0.03), (0.5, -0.04), (0.75, 0.02)):
            px, pz = 0.5 - u, side * 0.32 * u
            m.add(sphere(0.045, (px + 0.012, y, pz + side * 0.03), solid("#e09a0c"), 8, 3))
    return m


def bread():
    m = Model("bread")
    crust, crumb, score = hexrgb("#b0602a"), hexrgb("#f1cf8a"), hexrgb("#f4d49b")

    p = superellipsoid(0.5, 0.25, 0.3, 0.35, 28, 14,
                       lambda x, y, z: lerp(crust, hexrgb("#a85a22"), 0.25) if y < -0.05 else crust)
    p.transform(lambda q: (q[0], q[1] * 1.35 if q[1] > 0 else q[1] * 0.8, q[2]))
    m.add(p)
    for dx in (-0.26, 0.0, 0.26):  # the baker's slashes across the top
        cut = superellipsoid(0.045, 0.03, 0.2, 0.6, 10, 5, lambda *a: score)
        m.add(cut.transform(rotate_y(-30)).transform(translate(dx, 0.325, 0)))
    return m


def strawberry():
    m = Model("strawberry")
    prof = [(0.0, -0.50), (0.04, -0.47), (0.10, -0.40), (0.17, -0.30), (0.23, -0.19), (0.29, -0.07),
            (0.33, 0.04), (0.35, 0.13), (0.33, 0.21), (0.25, 0.27), (0.12, 0.30), (0.0, 0.30)]
    red, seed = hexrgb("#f0263b"), hexrgb("#ffe46b")

    m.add(lathe(prof, 18, solid("#f0263b")))
    seeds = [(0.18 + 0.13 * row, (k + 0.5 * (row % 2)) * 2 * math.pi / 7) for row in range(5) for k in range(7)]
    for p in studs(prof, seeds, 0.028, 0.45, lambda *a: seed, 6, 3):
        m.add(p)
    outline = []
    for k in range(12):
        a = 2 * math.pi * k / 12
        r = 0.27 if k % 2 == 0 else 0.1
        outline.append((r * math.cos(a), r * math.sin(a)))
    calyx = puffy_extrude(outline, (0.0, 0.0), 0.025, 2, solid("#3fa34d"), round_fraction=0.1)
    m.add(calyx.transform(translate(0, 0.30, 0)))
    m.add(tube([(0, 0.30, 0), (0.02, 0.42, 0.01)], lambda t: 0.03, 6, solid("#2e7d32")))
    for part in m.parts:
        part.transform(rotate_z(-65))
    return m


def gift_box():
    m = Model("gift_box")
    m.add(superellipsoid(0.40, 0.33, 0.40, 0.12, 20, 10, solid("#3d7bfd")))
    gold = solid("#ffcf33")
    m.add(superellipsoid(0.415, 0.345, 0.075, 0.12, 16, 8, gold))
    m.add(superellipsoid(0.075, 0.345, 0.415, 0.12, 16, 8, gold))
    for rot in (45, -45):
        loop = torus(0.10, 0.035, 12, 6, gold)
        loop.transform(rotate_x(90)).transform(translate(0.11, 0, 0)).transform(rotate_z(30))
        loop.transform(rotate_y(rot)).transform(translate(0, 0.37, 0))
        m.add(loop)
    return m


def bell():
    m = Model("bell")
    prof = [(0.0, -0.34), (0.38, -0.36), (0.46, -0.42), (0.48, -0.37), (0.41, -0.27), (0.33, -0.13),
            (0.29, 0.0), (0.28, 0.12), (0.24, 0.24), (0.15, 0.32), (0.0, 0.34)]
    gold, dark = hexrgb("#f0a000"), hexrgb("#b36b00")
    m.add(lathe(prof, 28, lambda x, y, z, a, t: dark if 0.12 < t < 0.32 else lerp(gold, hexrgb("#ffc83d"), 0.4 * t)))
    m.add(sphere(0.09, (0.0, -0.40, 0.0), solid("#9c6a00"), 10, 6))
    loop = torus(0.07, 0.025, 14, 8, solid("#c98a00"))
    m.add(loop.transform(rotate_x(90)).transform(translate(0, 0.40, 0)))
    return m


def pear():
    m = Model("pear")
    prof = [(0.0, -0.44), (0.18, -0.46), (0.32, -0.38), (0.38, -0.24), (0.36, -0.08), (0.27, 0.06),
            (0.19, 0.17), (0.16, 0.27), (0.12, 0.34), (0.05, 0.37), (0.0, 0.37)]
    green, yellow = hexrgb("#9ccc3a"), hexrgb("#d6e35a")
    m.add(lathe(prof, 20, lambda x, y, z, a, t: lerp(green, yellow, 0.5 * (1 + math.cos(a)) * 0.6)))
    m.add(tube([(0, 0.36, 0), (0.02, 0.46, 0), (0.07, 0.54, 0)], lambda t: 0.025, 6, solid("#5d3a1a")))
    return m


def cherries():
    m = Model("cherries")
    red, shine = hexrgb("#b3122e"), hexrgb("#e8405a")
    for cx, cz in ((-0.22, 0.02), (0.20, -0.04)):
        m.add(sphere(0.21, (cx, -0.26, cz),
                     lambda x, y, z, a, t: lerp(red, shine, max(0.0, t - 0.6) * 1.6), 16, 10))
    stem = solid("#6d8b2f")
    m.add(tube([(-0.20, -0.08, 0.02), (-0.14, 0.12, 0.01), (0.02, 0.38, 0)], lambda t: 0.022, 6, stem))
    m.add(tube([(0.18, -0.10, -0.04), (0.14, 0.12, -0.02), (0.02, 0.38, 0)], lambda t: 0.022, 6, stem))
    m.add(leaf(0.24, 0.12, 0.02, "#4caf3e", -30, 10, (0.02, 0.38, 0)))
    return m


def candy_cane():
    m = Model("candy_cane")
    path = [(0.0, -0.5 + 0.07 * k, 0.0) for k in range(11)]
    for k in range(1, 15):
        a = math.pi - math.pi * k / 14
        path.append((0.2 + 0.2 * math.cos(a), 0.2 + 0.2 * math.sin(a), 0.0))
    path.append((0.4, 0.12, 0.0))
    red, white = hexrgb("#e41e31"), hexrgb("#fdfdfd")
    lengths = [0.0]
    for i in range(1, len(path)):
        lengths.append(lengths[-1] + math.dist(path[i], path[i - 1]))

    def colour(x, y, z, t, a):
        s = t * lengths[-1]
        return red if math.sin(s * 30 + a) > 0.1 else white
    m.add(tube(path, lambda t: 0.075, 14, colour))
    return m


def watermelon():
    m = Model("watermelon")
    radius = 0.75
    apex = (0.0, -0.42)
    pts = [apex]
    for k in range(21):
        a = math.radians(58 + 64 * k / 20)
        pts.append((apex[0] + radius * math.cos(a), apex[1] + radius * math.sin(a)))
    pts = [pts[0]] + list(reversed(pts[1:]))
    pts.reverse()
    red, white, green, dark, seed = (hexrgb(c) for c in ("#ff4060", "#e9f5c9", "#3fa34d", "#1f6b2c", "#1d1d1d"))
    seeds = [(0.0, -0.02), (-0.12, 0.08), (0.12, 0.08), (0.0, 0.16), (-0.06, -0.14), (0.07, -0.14)]

    def colour(x, y, z, s):
        d = math.hypot(x - apex[0], z - apex[1])
        if d > radius - 0.07:
            return dark if d > radius - 0.03 else green
        if d > radius - 0.11:
            return white
        return red
    m.add(puffy_extrude(pts, (0.0, 0.0), 0.10, 4, colour, round_fraction=0.05, cap_rings=9))
    for y in (0.10, -0.10):
        for sx, sz in seeds:
            m.add(sphere(0.028, (sx, y, sz), solid("#1d1d1d"), 7, 3, squash=0.3))
    return m


def wrapped_candy():
    m = Model("wrapped_candy")
    lime, white = hexrgb("#8be03c"), hexrgb("#f4ffe8")
    m.add(superellipsoid(0.26, 0.20, 0.20, 0.85, 24, 14,
                         lambda x, y, z: white if math.sin(math.atan2(z, y) * 3 + x * 14) > 0.55 else lime))
    for side in (1, -1):
        end = [(0.0, 0.0), (0.07, 0.0), (0.12, 0.10), (0.19, 0.20), (0.20, 0.23), (0.0, 0.23)]
        p = lathe(end, 20, lambda x, y, z, a, t: lerp(lime, hexrgb("#5fb31d"), 0.4 * t),
                  radial=lambda a, t: 1 + 0.28 * math.cos(a * 8) * t)
        p.transform(rotate_z(-90 * side)).transform(translate(0.22 * side, 0, 0))
        m.add(p)
    return m


def grapes():
    m = Model("grapes")
    rng = random.Random(11)
    purple = hexrgb("#7b3fb0")
    layout = [(-0.27, 0.27), (0.0, 0.30), (0.27, 0.27), (-0.14, 0.05), (0.14, 0.05),
              (-0.27, -0.17), (0.0, -0.18), (0.27, -0.17), (-0.12, -0.38), (0.12, -0.38), (0.0, 0.06)]
    for i, (x, z) in enumerate(layout):
        y = 0.1 if i == 10 else 0.0
        shade = lerp(purple, hexrgb("#a56ce0"), rng.random() * 0.5)
        m.add(sphere(0.15, (x, y, z), lambda *_a, c=shade: c, 11, 6))
    m.add(tube([(0.0, 0.05, 0.42), (0.0, 0.08, 0.56)], lambda t: 0.03, 6, solid("#6b4423")))
    m.add(leaf(0.28, 0.16, 0.02, "#4caf3e", -70, 8, (0.0, 0.1, 0.46)))
    return m


def macaron():
    m = Model("macaron")
    blue, foot = hexrgb("#79c7f2"), hexrgb("#a9dcf7")
    shell = [(0.0, 0.05), (0.40, 0.05), (0.42, 0.08), (0.41, 0.12), (0.36, 0.17), (0.24, 0.21),
             (0.10, 0.225), (0.0, 0.23)]
    top = lathe(shell, 28, lambda x, y, z, a, t: foot if t < 0.3 else blue,
                radial=lambda a, t: 1 + (0.03 * math.sin(a * 13) if t < 0.3 else 0))
    m.add(top)
    bottom = lathe(shell, 28, lambda x, y, z, a, t: foot if t < 0.3 else blue,
                   radial=lambda a, t: 1 + (0.03 * math.sin(a * 13) if t < 0.3 else 0))
    bottom.transform(scale(1, -1, 1))
    bottom.tris = [(a, c, b) for a, b, c in bottom.tris]  # the mirror turns it inside out
    m.add(bottom)
    cream = [(0.0, -0.06), (0.37, -0.06), (0.385, 0.0), (0.37, 0.06), (0.0, 0.06)]
    m.add(lathe(cream, 28, solid("#fff6e6")))
    return m


def chocolate_bar():
    m = Model("chocolate_bar")
    choc, light = hexrgb("#5b3320"), hexrgb("#7a4a2e")
    m.add(superellipsoid(0.46, 0.07, 0.30, 0.18, 16, 8, solid("#4a2817")))
    for i in range(3):
        for j in range(2):
            block = superellipsoid(0.085, 0.05, 0.12, 0.3, 10, 5,
                                   lambda x, y, z: light if y > 0.03 else choc)
            m.add(block.transform(translate(-0.02 + i * 0.2, 0.07, -0.14 + j * 0.28)))
    red, gold = hexrgb("#e0263a"), hexrgb("#ffd24a")
    # The paper band round the middle shows from every side, the chocolate at both ends.
    wrapper = superellipsoid(0.17, 0.11, 0.33, 0.15, 16, 8,
                             lambda x, y, z: gold if abs(x) < 0.04 else red)
    m.add(wrapper.transform(translate(0.0, 0.01, 0)))
    return m


PIECES = [apple, banana, carrot, donut, cupcake, mushroom, lollipop, ice_cream, star_cookie,
          heart_candy, egg, cheese, bread, strawberry, gift_box, bell, pear, cherries, candy_cane,
          watermelon, wrapped_candy, grapes, macaron, chocolate_bar]


def build(out_dir, verbose=False):
    os.makedirs(out_dir, exist_ok=True)
    listing = []
    for make in PIECES:
        model = make()
        model.fit(1.0)
        n = model.triangle_count()
        assert n <= MAX_TRIANGLES, f"{model.name}: {n} triangles"
        assert not model.inverted_parts(), f"{model.name}: parts {model.inverted_parts()} face inwards"
        model.write_obj(os.path.join(out_dir, f"{model.name}.obj"))
        # The piece's flat picture for the UI (the picks row), as the game camera sees it.
        render_obj.render_file(os.path.join(out_dir, f"{model.name}.obj"), os.path.join(out_dir, f"{model.name}.png"), ICON_SIZE)
        listing.append({"name": model.name, "file": f"Models/{model.name}.obj"})
        if verbose:
            print(f"{model.name:14s} {n:5d} triangles")
    with open(os.path.join(out_dir, "objects.json"), "w", newline="\n") as f:
        f.write("[\n" + ",\n".join("  " + json.dumps(e) for e in listing) + "\n]\n")
    return [f"{e['name']}.obj" for e in listing] + [f"{e['name']}.png" for e in listing] + ["objects.json"]


def main():
    """-v prints each piece's triangle count; --check rebuilds into a temporary folder and names
    every file that differs from the committed one (exit status 1 if any)."""
    if "--check" not in sys.argv:
        build(OUT, "-v" in sys.argv)
        return 0
    with tempfile.TemporaryDirectory() as tmp:
        names = build(tmp)
        bad = [n for n in names if not os.path.exists(os.path.join(OUT, n))
               or not filecmp.cmp(os.path.join(tmp, n), os.path.join(OUT, n), shallow=False)]
    for n in bad:
        print("differs from a fresh build: %s" % os.path.join(OUT, n))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
