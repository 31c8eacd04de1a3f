#!/usr/bin/env python3
"""Cuts Debian's Noto fonts down to the characters the game's texts use.

    python3 tools/subset_fonts.py OUT_DIR [--po-dir assets/i18n] [--base tools/font_base_text.txt]

Writes OUT_DIR/<name> for every script font below (the names Fonts/fallback.txt lists), each
holding the characters of every translation (msgstr texts of assets/i18n/*.po), of the base
text file, and of the whole alphabets of its script, so a name typed in any of them still
draws. Comfortaa is shipped whole and is not touched. Needs fonttools' pyftsubset
(Debian's `fonttools`) and the fonts of `fonts-noto-core` and `fonts-noto-cjk`.
"""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

NOTO = "/usr/share/fonts/truetype/noto"
NOTO_CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"


def block(first, last):
    return set(range(first, last + 1))


# Every script font: its output name, its source (file, face number in a collection) and the
# alphabets it carries whatever the texts hold. Bold, as Comfortaa Bold beside them.
FONTS = [
    ("NotoSansArabic-Bold.ttf", f"{NOTO}/NotoSansArabic-Bold.ttf", 0,
     block(0x0600, 0x06FF) | {0x200C, 0x200D, 0x200E, 0x200F}),
    ("NotoSansDevanagari-Bold.ttf", f"{NOTO}/NotoSansDevanagari-Bold.ttf", 0,
     block(0x0900, 0x097F) | block(0xA8E0, 0xA8FF) | {0x200C, 0x200D, 0x25CC, 0x20B9}),
    # Face 0 of the collection is the Japanese one; it covers Korean and Chinese too, and its
    # localised forms (kept by the font's 'locl' feature) follow the UI language.
    ("NotoSansCJKjp-Bold.otf", NOTO_CJK, 0,
     block(0x3000, 0x303F) | block(0x3040, 0x309F) | block(0x30A0, 0x30FF) | block(0xFF01, 0xFF5E)),
]

ASCII = block(0x20, 0x7E)

ESCAPES = {"n": "\n", "t": "\t"}
PO_STRING = re.compile(r'^\s*(?:msgstr(?:\[\d+\])?\s+)?"(.*)"\s*$')


def po_texts(path):
    """The translated texts of a .po file (msgstr and their continued lines)."""
    texts, in_msgstr = [], False
    with open(path, encoding="utf-8") as f:
        for line in f:
            stripped = line.strip()
            if stripped.startswith("msgstr"):
                in_msgstr = True
            elif stripped.startswith(("msgid", "msgctxt", "#")) or not stripped:
                in_msgstr = False
            if in_msgstr:
                m = PO_STRING.match(line)
                if m:
                    texts.append(re.sub(r"\\(.)", lambda e: ESCAPES.get(e.group(1), e.group(1)),
                                        m.group(1)))
    return texts


def used_characters(po_dir, base):
    chars = set()
    for path in sorted(glob.glob(os.path.join(po_dir, "*.po"))):
        for t in po_texts(path):
            chars.update(ord(c) for c in t)
    if base:
        with open(base, encoding="utf-8") as f:
            chars.update(ord(c) for c in f.read() if c not in "\r\n")
    return chars


def subset(pyftsubset, source, number, codepoints, out):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(",".join(f"U+{c:04X}" for c in sorted(codepoints)))
        unicodes = f.name
    tmp = out + ".partial"
    try:
        subprocess.run([pyftsubset, source, f"--font-number={number}", f"--unicodes-file={unicodes}",
                        "--layout-features=*", "--no-hinting", "--notdef-outline",
                        "--name-IDs=*", "--name-languages=*", f"--output-file={tmp}"], check=True)
        os.replace(tmp, out)
    finally:
        os.unlink(unicodes)
        if os.path.exists(tmp):
            os.unlink(tmp)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("out_dir")
    ap.add_argument("--po-dir", default="assets/i18n")
    ap.add_argument("--base", default="tools/font_base_text.txt")
    args = ap.parse_args()
    pyftsubset = shutil.which("pyftsubset")
    if not pyftsubset:
        sys.exit("subset_fonts: pyftsubset is missing (Debian package fonttools)")
    used = used_characters(args.po_dir, args.base) | ASCII
    os.makedirs(args.out_dir, exist_ok=True)
    for name, source, number, alphabets in FONTS:
        if not os.path.isfile(source):
            sys.exit(f"subset_fonts: {source} is missing (Debian packages fonts-noto-core, fonts-noto-cjk)")
        out = os.path.join(args.out_dir, name)
        subset(pyftsubset, source, number, used | alphabets, out)
        print(f"subset_fonts: {out} {os.path.getsize(out)} bytes")


if __name__ == "__main__":
    main()
