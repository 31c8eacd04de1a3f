#!/usr/bin/env python3
"""Draws build/contact_sheet.png: every tile picture on a tile-coloured square at play size
(96 px, about what a phone shows), numbered, plus a software render of every 3D template
from above at an angle, as the game camera sees them, and each one from six directions (above,
below, front, back, left, right), since a landed piece may show any side. For reviewing that
the pictures and pieces are distinct and legible from every side; not shipped.

The sheet is an SVG laid out here and rasterised with rsvg-convert; pictures go in as data
URIs, model renders come from tools/render_obj.py.

Run: python3 tools/contact_sheet.py [out.png]
     python3 tools/contact_sheet.py --upside-down out.png NAME...   (the named pieces right way
     up above the same pieces turned over, as the game camera sees them)
"""

import base64
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngio  # noqa: E402
import render_obj  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ASSETS = os.path.join(ROOT, "assets")
CELL = 112          # pixels per cell
TILE = 96           # pixels: a tile as big as on a phone in play
COLS = 10
TILE_COLOURS = ["#f7efe1", "#7fc8f8"]  # a light and a saturated tile body: pictures must read on both


def data_uri(path):
    with open(path, "rb") as f:
        return "data:image/png;base64," + base64.b64encode(f.read()).decode()


def picture_section(theme, y0, parts):
    parts.append(f'<text x="16" y="{y0 + 30}" class="h">{theme}</text>')
    y0 += 44
    for k in range(1, 41):
        col, row = (k - 1) % COLS, (k - 1) // COLS
        x, y = 16 + col * CELL, y0 + row * CELL
        colour = TILE_COLOURS[(row // 2) % 2]
        parts.append(f'<rect x="{x}" y="{y}" width="{TILE}" height="{TILE}" rx="14" fill="{colour}"/>')
        href = data_uri(os.path.join(ASSETS, "Textures", theme, f"{k}.png"))
        parts.append(f'<image x="{x + 4}" y="{y + 4}" width="{TILE - 8}" height="{TILE - 8}" href="{href}"/>')
        parts.append(f'<text x="{x + 3}" y="{y + TILE + 12}" class="n">{k}</text>')
    return y0 + 4 * CELL + 8


def model_section(y0, parts, tmp):
    listing = os.path.join(ASSETS, "Models", "objects.json")
    if not os.path.exists(listing):
        return y0
    with open(listing) as f:
        entries = json.load(f)
    parts.append(f'<text x="16" y="{y0 + 30}" class="h">3D pieces ({len(entries)})</text>')
    y0 += 44
    for i, entry in enumerate(entries):
        col, row = i % COLS, i // COLS
        x, y = 16 + col * CELL, y0 + row * (CELL + 6)
        out = os.path.join(tmp, f"model_{i}.png")
        render_obj.render_file(os.path.join(ASSETS, entry["file"]), out, size=TILE)
        parts.append(f'<rect x="{x}" y="{y}" width="{TILE}" height="{TILE}" rx="14" fill="#dfe9f3"/>')
        parts.append(f'<image x="{x}" y="{y}" width="{TILE}" height="{TILE}" href="{data_uri(out)}"/>')
        parts.append(f'<text x="{x + 3}" y="{y + TILE + 13}" class="n">{i + 1} {entry["name"]}</text>')
    rows = (len(entries) + COLS - 1) // COLS
    y0 += rows * (CELL + 6) + 8
    # Six directions a landed piece can show: (elevation, azimuth) of the view.
    sides = [("above", 89.9, 0), ("below", -89.9, 0), ("front", 0, 0), ("back", 0, 180), ("left", 0, 90), ("right", 0, 270)]
    small = 48
    parts.append(f'<text x="16" y="{y0 + 30}" class="h">3D pieces from six sides</text>')
    y0 += 44
    for i, entry in enumerate(entries):
        half, row = i % 2, i // 2
        x, y = 16 + half * (6 * (small + 4) + 130), y0 + row * (small + 8)
        parts.append(f'<text x="{x}" y="{y + small // 2 + 4}" class="n">{entry["name"]}</text>')
        for k, (side, elevation, azimuth) in enumerate(sides):
            out = os.path.join(tmp, f"model_{i}_{side}.png")
            render_obj.render_file(os.path.join(ASSETS, entry["file"]), out, size=small, elevation=elevation, azimuth=azimuth)
            sx = x + 90 + k * (small + 4)
            parts.append(f'<rect x="{sx}" y="{y}" width="{small}" height="{small}" rx="8" fill="#dfe9f3"/>')
            parts.append(f'<image x="{sx}" y="{y}" width="{small}" height="{small}" href="{data_uri(out)}"/>')
    return y0 + ((len(entries) + 1) // 2) * (small + 8) + 8


def upside_down_sheet(out, names, tmp):
    """The named pieces as the game camera sees them: right way up above, turned over below."""
    with open(os.path.join(ASSETS, "Models", "objects.json")) as f:
        files = {e["name"]: e["file"] for e in json.load(f)}
    size, pad = 220, 24
    parts = []
    for i, name in enumerate(names):
        for row, flipped in enumerate((False, True)):
            png = os.path.join(tmp, f"{name}_{'down' if flipped else 'up'}.png")
            render_obj.render_file(os.path.join(ASSETS, files[name]), png, size=size, upside_down=flipped)
            x, y = pad + i * (size + pad), 60 + row * (size + 60)
            parts.append(f'<rect x="{x}" y="{y}" width="{size}" height="{size}" rx="28" fill="#dfe9f3"/>')
            parts.append(f'<image x="{x}" y="{y}" width="{size}" height="{size}" href="{data_uri(png)}"/>')
        parts.append(f'<text x="{pad + i * (size + pad) + size // 2}" y="{2 * size + 150}" class="c">{name}</text>')
    parts.append(f'<text x="{pad}" y="40" class="h">right way up</text>')
    parts.append(f'<text x="{pad}" y="{size + 100}" class="h">upside down</text>')
    width, height = pad + len(names) * (size + pad), 2 * size + 170
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}">'
           '<style>.h{font:bold 24px sans-serif;fill:#333}.c{font:18px sans-serif;fill:#555;text-anchor:middle}</style>'
           f'<rect width="100%" height="100%" fill="#ffffff"/>{"".join(parts)}</svg>')
    png = subprocess.run(["rsvg-convert", "--format=png"], input=svg.encode(), stdout=subprocess.PIPE, check=True).stdout
    with open(out, "wb") as f:
        f.write(png)
    print(out)


def main():
    tmp = os.path.join(ROOT, "build", "tools-cache", "sheet")
    os.makedirs(tmp, exist_ok=True)
    if len(sys.argv) > 2 and sys.argv[1] == "--upside-down":
        upside_down_sheet(sys.argv[2], sys.argv[3:], tmp)
        return
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "contact_sheet.png")
    parts = []
    y = 0
    for theme in ("Ingredients", "Candy"):
        y = picture_section(theme, y, parts)
    y = model_section(y, parts, tmp)
    width = 32 + COLS * CELL
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{y + 8}">'
           '<style>.h{font:bold 24px sans-serif;fill:#333}.n{font:11px sans-serif;fill:#555}</style>'
           f'<rect width="100%" height="100%" fill="#ffffff"/>{"".join(parts)}</svg>')
    png = subprocess.run(["rsvg-convert", "--format=png"], input=svg.encode(),
                         stdout=subprocess.PIPE, check=True).stdout
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "wb") as f:
        f.write(png)
    print(out)


if __name__ == "__main__":
    main()
