#!/usr/bin/env python3
"""Builds the 80 tile pictures: assets/Textures/Ingredients/1..40.png and Candy/1..40.png, and
each theme's names.txt (line k names picture k, what a screen reader says for it).

Source: the Twemoji graphics (CC-BY 4.0, Twitter, Inc. and contributors) as packaged in the npm
package @twemoji/svg 15.0.0 (MIT). The tarball is fetched once with `npm pack` into
build/tools-cache/ and checked against its SHA-256, so the pictures never silently change.
Each SVG is wrapped in a 256x256 sticker (a white rim and a soft shadow, so a picture reads on
any tile colour) and rasterised with Debian's rsvg-convert (librsvg2-bin).

Order matters: picture k is image index k-1 and the first levels use images 0, 1, 2, ... of
the Ingredients theme, so the most recognisable and most differently shaped pictures come first.
No two pictures share a silhouette closely enough to need colour to tell them apart.

Run: python3 tools/make_pictures.py   (about 10 s)
"""

import hashlib
import os
import re
import subprocess
import sys
import tarfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
CACHE = os.path.join(ROOT, "build", "tools-cache")
PACKAGE = "@twemoji/svg@15.0.0"
TARBALL = "twemoji-svg-15.0.0.tgz"
TARBALL_SHA256 = "1d2907557a422c7c4e3feca50ef915c39da1db3d76b4a4d7e73fb59bce4403c3"
SIZE = 256          # pixels; sharp at play size on a 1080-wide phone
ART = 212           # pixels the emoji itself spans, leaving room for the rim and shadow

# (codepoint, name). The names are what the game says for a picture (names.txt).
INGREDIENTS = [
    ("1f34e", "red apple"), ("1f34c", "banana"), ("1f955", "carrot"), ("1f9c0", "cheese wedge"),
    ("1f347", "grapes"), ("1f353", "strawberry"), ("1f33d", "ear of corn"), ("1f35e", "bread"),
    ("1f346", "eggplant"), ("1f350", "pear"), ("1f349", "watermelon"), ("1f352", "cherries"),
    ("1f34d", "pineapple"), ("1f951", "avocado"), ("1f966", "broccoli"), ("1f344", "mushroom"),
    ("1f336", "hot pepper"), ("1f373", "fried egg in a pan"), ("1f34b", "lemon"), ("1f345", "tomato"),
    ("1f95d", "kiwi"), ("1f965", "coconut"), ("1f954", "potato"), ("1f9c5", "onion"),
    ("1fad2", "olives"), ("1f952", "cucumber"), ("1f96c", "leafy green"), ("1f968", "pretzel"),
    ("1f950", "croissant"), ("1f956", "baguette"), ("1f96f", "bagel"), ("1f9c8", "butter"),
    ("1f357", "poultry leg"), ("1f969", "cut of meat"), ("1f953", "bacon"), ("1f95c", "peanuts"),
    ("1f330", "chestnut"), ("1f96d", "mango"), ("1f41f", "fish"), ("1f990", "shrimp"),
]
CANDY = [
    ("1f36d", "lollipop"), ("1f369", "doughnut"), ("1f9c1", "cupcake"), ("1f36c", "wrapped candy"),
    ("1f366", "soft ice cream"), ("1f36b", "chocolate bar"), ("1f382", "birthday cake"),
    ("1f36a", "cookie"), ("1f370", "shortcake"), ("1f368", "ice cream cup"), ("1f36e", "custard"),
    ("1f967", "pie"), ("1f9c7", "waffle"), ("1f95e", "pancakes"), ("1f37f", "popcorn"),
    ("1f361", "dango"), ("1f960", "fortune cookie"), ("1f367", "shaved ice"), ("1f36f", "honey pot"),
    ("1f9cb", "bubble tea"), ("1f381", "gift"), ("1f388", "balloon"), ("1f380", "ribbon"),
    ("1f389", "party popper"), ("2b50", "star candy"), ("2615", "hot chocolate"),
    ("1f9c3", "juice box"), ("1f95b", "glass of milk"), ("1f9f8", "teddy bear"),
    ("1f383", "jack-o-lantern"), ("1fa85", "pinata"), ("1fad5", "fondue"), ("1fad6", "teapot"),
    ("1f308", "rainbow"), ("1f48e", "rock candy gem"), ("1f96e", "moon cake"),
    ("1f360", "roasted sweet potato"), ("1f37c", "milk bottle"), ("2764", "heart candy"),
    ("1f365", "swirl cake"),
]
THEMES = [("Ingredients", INGREDIENTS), ("Candy", CANDY)]


def source_dir():
    os.makedirs(CACHE, exist_ok=True)
    tgz = os.path.join(CACHE, TARBALL)
    if not os.path.exists(tgz):
        done = subprocess.run(["npm", "pack", PACKAGE, "--pack-destination", CACHE],
                              capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit(f"npm pack {PACKAGE} failed:\n{done.stderr}")
    with open(tgz, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    if digest != TARBALL_SHA256:
        sys.exit(f"{tgz}: SHA-256 {digest} is not the expected {TARBALL_SHA256}")
    out = os.path.join(CACHE, "twemoji-svg-15.0.0")
    if not os.path.isdir(out):
        with tarfile.open(tgz) as t:
            t.extractall(out, filter="data")
    return os.path.join(out, "package")


def sticker_svg(emoji_svg):
    m = re.search(r"<svg[^>]*viewBox=\"0 0 36 36\"[^>]*>(.*)</svg>", emoji_svg, re.S)
    if not m:
        raise ValueError("unexpected SVG layout")
    inner = m.group(1)
    scale = ART / 36.0
    off = (SIZE - ART) / 2.0
    # In picture pixels: white rim 7 px, a thin dark edge 2 px beyond it, shadow 4 px down.
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">
<defs>
<filter id="sticker" x="-20%" y="-20%" width="140%" height="140%" color-interpolation-filters="sRGB">
<feMorphology in="SourceAlpha" operator="dilate" radius="7" result="rim"/>
<feGaussianBlur in="rim" stdDeviation="5" result="blur"/>
<feOffset in="blur" dx="0" dy="4" result="drop"/>
<feComponentTransfer in="drop" result="shadow"><feFuncA type="linear" slope="0.45"/></feComponentTransfer>
<feFlood flood-color="#ffffff" result="white"/>
<feComposite in="white" in2="rim" operator="in" result="rimWhite"/>
<feMorphology in="SourceAlpha" operator="dilate" radius="9" result="edge"/>
<feFlood flood-color="#5a4636" flood-opacity="0.55"/>
<feComposite in2="edge" operator="in" result="edgeLine"/>
<feMerge><feMergeNode in="shadow"/><feMergeNode in="edgeLine"/><feMergeNode in="rimWhite"/><feMergeNode in="SourceGraphic"/></feMerge>
</filter>
</defs>
<g filter="url(#sticker)"><g transform="translate({off} {off - 3}) scale({scale})">{inner}</g></g>
</svg>
"""


def main():
    src = source_dir()
    seen = set()
    for theme, pictures in THEMES:
        assert len(pictures) == 40, theme
        folder = os.path.join(ROOT, "assets", "Textures", theme)
        os.makedirs(folder, exist_ok=True)
        for k, (code, name) in enumerate(pictures, start=1):
            assert code not in seen, f"{code} ({name}) appears twice"
            seen.add(code)
            with open(os.path.join(src, code + ".svg"), encoding="utf-8") as f:
                svg = sticker_svg(f.read())
            png = subprocess.run(["rsvg-convert", "--format=png"], input=svg.encode(),
                                 stdout=subprocess.PIPE, check=True).stdout
            with open(os.path.join(folder, f"{k}.png"), "wb") as f:
                f.write(png)
        with open(os.path.join(folder, "names.txt"), "w", encoding="utf-8") as f:
            f.writelines(name + "\n" for _, name in pictures)
    print(f"wrote {len(seen)} pictures")


if __name__ == "__main__":
    main()
