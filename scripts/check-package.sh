#!/usr/bin/env bash
# Builds the Debian source and binary packages (scripts/package.sh) and checks them the way a
# distribution and a player's machine would see them: lintian on the source and both binary
# packages at --fail-on warning, the packages unpacked into a temporary root (a prefix other than
# the one they were built for) together with the fonts-comfortaa font they link, the menu entry,
# store listing and icons validated, and the unpacked game run from another folder, drawing with
# Debian's Comfortaa. scripts/test.sh runs it after the test suites.
set -euo pipefail
cd "$(dirname "$0")/.."

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

deb=$(scripts/package.sh "$tmp/out" | tail -n1)
[[ -f "$deb" ]] || fail "scripts/package.sh wrote no package"
version=$(dpkg-parsechangelog -S Version)
out=$(dirname "$deb")
data="$out/tripile-data_${version}_all.deb"
dsc="$out/tripile_${version}.dsc"
for f in "$deb" "$data" "$dsc"; do [[ -f "$f" ]] || fail "no $(basename "$f")"; done

# Lintian at warning level, on what a distribution would take: the source and both packages.
# (It warns when run as root; that line is not about the packages.)
if ! lintian --fail-on warning "$dsc" "$deb" "$data" >"$tmp/lintian" 2>&1; then
  fail "lintian: $(grep -v 'running with root privileges' "$tmp/lintian")"
fi

# Depends are read from the libraries the binary links; the font comes from Debian's package.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libsdl2-2.0-0 libsqlite3-0 libcurl4 libbullet tripile-data; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
[[ "$(dpkg-deb -f "$data" Depends)" == *fonts-comfortaa* ]] || fail "tripile-data does not depend on fonts-comfortaa"

# The hardening Debian builds with: fortified functions, full RELRO with bind-now, PIE.
root="$tmp/root"
dpkg -x "$deb" "$root"
dpkg -x "$data" "$root"
usr="$root/usr"
exe="$usr/games/tripile"
# (Each tool's output is read whole first: `tool | grep -q` fails under pipefail when grep stops
# reading early and the tool dies of SIGPIPE.)
dynamic=$(readelf -d "$exe") segments=$(readelf -l "$exe") header=$(readelf -h "$exe") symbols=$(nm -D "$exe")
grep -q BIND_NOW <<<"$dynamic" || fail "the binary is not linked with -z now"
grep -q GNU_RELRO <<<"$segments" || fail "the binary has no RELRO segment"
grep -q "Position-Independent" <<<"$header" || fail "the binary is not PIE"
grep -q "_chk@" <<<"$symbols" || fail "no fortified function in the binary (-D_FORTIFY_SOURCE)"
[[ ! -e "$usr/bin/tripile" ]] || fail "the game is in /usr/bin; Debian keeps games in /usr/games"

# The font is a link into fonts-comfortaa, not a second copy. Put the font where the
# installed fonts-comfortaa has it, as installing the package would.
link=$(readlink "$usr/share/tripile/Fonts/Comfortaa-Bold.ttf") || fail "the UI font is not a link"
[[ "$link" == "../../fonts/truetype/comfortaa/Comfortaa-Bold.ttf" ]] || fail "the UI font links to $link"
mkdir -p "$usr/share/fonts/truetype/comfortaa"
cp /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf "$usr/share/fonts/truetype/comfortaa/"

desktop-file-validate "$usr/share/applications/com.tripile.game.desktop" || fail "desktop entry invalid"
appstreamcli validate --no-net --pedantic "$usr/share/metainfo/com.tripile.game.metainfo.xml" >/dev/null ||
  fail "metainfo invalid: $(appstreamcli validate --no-net --pedantic "$usr/share/metainfo/com.tripile.game.metainfo.xml")"
grep -q "^Icon=com.tripile.game$" "$usr/share/applications/com.tripile.game.desktop" || fail "desktop entry names another icon"
for size in 48 64 128 256 512; do
  icon="$usr/share/icons/hicolor/${size}x${size}/apps/com.tripile.game.png"
  file "$icon" | grep -q "PNG image data, $size x $size," || fail "icon at $size: $(file "$icon")"
done
# The manual page describes every option the game takes.
man=$(zcat "$usr/share/man/man6/tripile.6.gz")
for opt in $("$exe" --help | grep -o -- '--[a-z-]*' | sort -u); do
  grep -qF -- "${opt//-/\\-}" <<<"$man" || fail "the manual page lacks $opt"
done
for doc in copyright changelog.gz CREDITS.md; do
  [[ -s "$usr/share/doc/tripile/$doc" ]] || fail "share/doc/tripile/$doc missing"
done
# Every font the fallback list names ships beside it (the script fonts are made by the build).
while read -r font; do
  [[ -z "$font" || -s "$usr/share/tripile/Fonts/$font" ]] || fail "share/tripile/Fonts/$font missing"
done <"$usr/share/tripile/Fonts/fallback.txt"
grep -q "NotoSansCJKjp-Bold.otf" "$usr/share/doc/tripile/copyright" ||
  fail "the copyright file does not name the Noto fonts"
grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
  "$usr/share/doc/tripile/copyright" || fail "the copyright file is not machine-readable"
if grep -rIl "example\.com" "$usr" >/dev/null; then
  fail "a placeholder address ships: $(grep -rIl "example\.com" "$usr" | head -n3)"
fi

# The unpacked game runs from another folder, reads the unpacked assets and draws its texts with
# Debian's Comfortaa.
cd /
[[ "$("$exe" --version)" == "tripile $version" ]] || fail "$exe --version: $("$exe" --version)"
got=$("$exe" --check-assets 2>&1) || fail "$exe --check-assets: $got"
[[ "$got" == "assets ok: $usr/share/tripile" ]] || fail "$exe reads other assets: $got"
log=$("$exe" --headless --level 3 --frames 60 --data-dir "$tmp/data" --screenshot "$tmp/start.png" 2>&1) ||
  fail "headless level failed: $log"
grep -q "assets $usr/share/tripile," <<<"$log" || fail "headless level read other assets: $log"
grep -q "UI font $usr/share/tripile/Fonts/Comfortaa-Bold.ttf (Comfortaa)" <<<"$log" ||
  fail "the game did not draw with the linked Comfortaa: $(grep 'UI font' <<<"$log")"
file "$tmp/start.png" | grep -q "PNG image data" || fail "no screenshot from the unpacked game"
if [[ -n "${TRIPILE_PACKAGE_SCREENSHOT:-}" ]]; then cp "$tmp/start.png" "$TRIPILE_PACKAGE_SCREENSHOT"; fi
cd - >/dev/null

echo "check-package: $(basename "$dsc"), $(basename "$deb"), $(basename "$data") ok (lintian clean at warning level)"
