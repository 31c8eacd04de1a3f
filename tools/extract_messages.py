#!/usr/bin/env python3
"""Extracts every player-facing text of the game into assets/i18n/messages.pot.

The texts are the English sources handed to Tr, TrN (singular, plural), TrC (context, text) and
N_ (a source looked up later) in src/. Needs xgettext and msgmerge (Debian's gettext).

  tools/extract_messages.py           write assets/i18n/messages.pot
  tools/extract_messages.py --check   exit 1, naming the difference, when the committed file
                                      is not what the code gives
  tools/extract_messages.py --merge   also bring every assets/i18n/*.po up to the template
                                      (new messages untranslated, gone ones kept as obsolete)
"""
import argparse
import difflib
import pathlib
import re
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
POT = ROOT / "assets" / "i18n" / "messages.pot"
KEYWORDS = ["Tr", "TrN:1,2", "TrC:1c,2", "N_"]


def sources():
    files = [p for p in (ROOT / "src").rglob("*") if p.suffix in (".cpp", ".h")]
    return sorted(str(p.relative_to(ROOT)) for p in files)


def extract(out):
    cmd = ["xgettext", "--language=C++", "--from-code=UTF-8", "--keyword"]
    cmd += [f"--keyword={k}" for k in KEYWORDS]
    # File names without line numbers: an edit elsewhere in a file leaves the template alone.
    cmd += ["--add-location=file", "--package-name=Tripile", "--no-wrap", "-o", str(out)]
    # xgettext warns that no bug address is given; only a failure's words are worth showing.
    run = subprocess.run(cmd + sources(), cwd=ROOT, capture_output=True, text=True)
    if run.returncode != 0:
        sys.stderr.write(run.stderr)
        raise SystemExit(f"xgettext failed ({run.returncode})")
    text = out.read_text(encoding="utf-8")
    # The one line that changes with the clock, not the code.
    text = re.sub(r'"POT-Creation-Date: [^"]*\\n"', '"POT-Creation-Date: 2027-01-01 00:00+0000\\\\n"',
                  text)
    text = text.replace("charset=CHARSET", "charset=UTF-8")
    # xgettext's placeholder once a plural message exists; each language's .po has its own rule.
    text = text.replace('"Plural-Forms: nplurals=INTEGER; plural=EXPRESSION;\\n"\n', "")
    out.write_text(text, encoding="utf-8")
    return text


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--merge", action="store_true")
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        fresh = extract(pathlib.Path(tmp) / "messages.pot")
    if args.check:
        old = POT.read_text(encoding="utf-8") if POT.exists() else ""
        if old != fresh:
            sys.stdout.writelines(difflib.unified_diff(
                old.splitlines(True), fresh.splitlines(True), str(POT.relative_to(ROOT)), "code"))
            print("messages.pot is not current: run tools/extract_messages.py", file=sys.stderr)
            return 1
        return 0
    POT.write_text(fresh, encoding="utf-8")
    if args.merge:
        for po in sorted(POT.parent.glob("*.po")):
            subprocess.run(["msgmerge", "--quiet", "--update", "--backup=none", "--no-wrap",
                            "--add-location=file", str(po), str(POT)], check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
