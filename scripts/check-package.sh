#!/usr/bin/env bash
# Builds the Debian package from the release build and checks it the way a player's machine
# would see it: unpacked into a temporary root (a prefix other than the one it was built for),
# its menu entry, store listing and icons validated, the unpacked game run from another folder,
# and lintian reporting no error. scripts/test.sh runs it after the test suites.
set -euo pipefail
cd "$(dirname "$0")/.."

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

deb=$(scripts/package.sh "$tmp" 2>/dev/null | tail -n1)
[[ -f "$deb" ]] || fail "scripts/package.sh wrote no package"
version=$(build/release/tripile --version | sed 's/^tripile //')
[[ "$(basename "$deb")" == "tripile_${version}_amd64.deb" ]] || fail "unexpected package name $(basename "$deb")"

# Depends are read from the libraries the binary links.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libsdl2-2.0-0 libsqlite3-0 libcurl4 libbullet; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

root="$tmp/root"
dpkg -x "$deb" "$root"
usr="$root/usr"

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
for opt in $("$usr/bin/tripile" --help | grep -o -- '--[a-z-]*' | sort -u); do
  grep -qF -- "${opt//-/\\-}" <<<"$man" || fail "the manual page lacks $opt"
done
for doc in copyright changelog.gz CREDITS.md Comfortaa-OFL.txt; do
  [[ -s "$usr/share/doc/tripile/$doc" ]] || fail "share/doc/tripile/$doc missing"
done

# The unpacked game runs from another folder and reads the unpacked assets, through bin/ and
# through the games/ link alike.
cd /
for exe in "$usr/bin/tripile" "$usr/games/tripile"; do
  [[ "$("$exe" --version)" == "tripile $version" ]] || fail "$exe --version: $("$exe" --version)"
  got=$("$exe" --check-assets 2>&1) || fail "$exe --check-assets: $got"
  [[ "$got" == "assets ok: $usr/share/tripile" ]] || fail "$exe reads other assets: $got"
done
log=$("$usr/bin/tripile" --headless --level 3 --frames 60 --data-dir "$tmp/data" 2>&1) ||
  fail "headless level failed: $log"
grep -q "assets $usr/share/tripile," <<<"$log" || fail "headless level read other assets: $log"
cd - >/dev/null

lintian --fail-on error "$deb" >"$tmp/lintian" 2>&1 ||
  fail "lintian reports errors: $(cat "$tmp/lintian")"
echo "check-package: $(basename "$deb") ok ($(grep -c '^W:' "$tmp/lintian" || true) lintian warnings)"
