#!/usr/bin/env python3
"""Writes the script fonts the translations need into assets/Fonts/, cut down to the characters
the assets/i18n/*.po files and the LANGUAGE row use (Comfortaa covers Latin, Cyrillic and Vietnamese by itself).

Sources: Debian's fonts-noto-core and fonts-noto-cjk (SIL Open Font License 1.1), subset with
fonttools' pyftsubset (Debian's fonttools), every OpenType layout feature kept so Arabic joins
and Devanagari forms its conjuncts once the text is shaped.

  tools/subset_script_fonts.py    rewrite the fonts (after the translations change)

tripile --check-assets says when a translation uses a character no shipped font has.
"""
import argparse
import pathlib
import re
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
I18N = ROOT / "assets" / "i18n"
FONTS = ROOT / "assets" / "Fonts"
CORE = pathlib.Path("/usr/share/fonts/truetype/noto")
CJK = pathlib.Path("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc")

# output name: (source, face number in a collection, the languages whose characters it takes)
SCRIPT_FONTS = {
    "NotoSansArabic-Bold.ttf": (CORE / "NotoSansArabic-Bold.ttf", 0, ["ar"]),
    "NotoSansDevanagari-Bold.ttf": (CORE / "NotoSansDevanagari-Bold.ttf", 0, ["hi"]),
    "NotoSansJP-Bold.otf": (CJK, 0, ["ja"]),
    "NotoSansKR-Bold.otf": (CJK, 1, ["ko"]),
    "NotoSansSC-Bold.otf": (CJK, 2, ["zh_Hans"]),
}


def characters(lang):
    text = (I18N / f"{lang}.po").read_text(encoding="utf-8")
    chars = set()
    # Every quoted string of the file: msgids are English and cost nothing in these fonts.
    for m in re.finditer(r'"((?:[^"\\]|\\.)*)"', text):
        chars.update(m.group(1))
    # The LANGUAGE row names each language in itself.
    table = (ROOT / "src" / "player" / "language_utils.cpp").read_text(encoding="utf-8")
    for m in re.finditer(r'\{\d+, "[^"]*", "' + re.escape(lang) + r'\.po", "([^"]*)"\}', table):
        chars.update(m.group(1))
    # What may stand beside the script: digits of scores and the clock, punctuation.
    chars.update("0123456789 :.,!?()+-%")
    return "".join(sorted(c for c in chars if ord(c) >= 0x20))


def main():
    argparse.ArgumentParser(description=__doc__.splitlines()[0]).parse_args()
    for name, (source, number, langs) in SCRIPT_FONTS.items():
        text = "".join(characters(l) for l in langs)
        with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt") as chars:
            chars.write(text)
            chars.flush()
            out = FONTS / name
            subprocess.run(["pyftsubset", str(source), f"--font-number={number}",
                            f"--text-file={chars.name}", "--layout-features=*",
                            "--name-IDs=*", "--notdef-outline", "--no-hinting",
                            f"--output-file={out}"], check=True)
        print(f"{name}: {len(text)} characters, {out.stat().st_size} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
