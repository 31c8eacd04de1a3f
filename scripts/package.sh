#!/usr/bin/env bash
# Builds Tripile's Debian source package and, from it, the binary package, the way Debian's
# builders would: dpkg-buildpackage in a clean copy of the tracked files (no build/ folder, no
# untracked file), with Debian's own build flags.
#   scripts/package.sh [OUT_DIR]     writes OUT_DIR/tripile_<version>.dsc, .tar.xz, _amd64.deb,
#                                    .buildinfo and .changes (default: build/package)
# The last line printed is the path of the .deb. Install it with: apt-get install ./tripile_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out="${1:-$root/build/package}"
mkdir -p "$out"
out=$(cd "$out" && pwd)

scripts/install-deps.sh --package
version=$(dpkg-parsechangelog -S Version)

# The store listing and the Debian changelog must both describe the version being packaged.
if ! grep -q "<release version=\"$version\"" packaging/com.tripile.game.metainfo.xml; then
  echo "package.sh: packaging/com.tripile.game.metainfo.xml has no <release version=\"$version\">; add one" >&2
  exit 1
fi
if ! grep -q "project(tripile VERSION $version " CMakeLists.txt; then
  echo "package.sh: CMakeLists.txt's project version is not debian/changelog's $version" >&2
  exit 1
fi

# A fixed place for the copy, so that the compiler cache sees the same paths on every run.
work="$root/build/package-tree"
rm -rf "$work"
tree="$work/tripile-$version"
mkdir -p "$tree"
# The tracked files as they stand in the working tree, edits included.
git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -P -t "$tree" 2>/dev/null || true
git ls-files -z --deleted | (cd "$tree" && xargs -0 rm -f)
log="$out/build.log"
if ! (cd "$tree" && dpkg-buildpackage -us -uc -j"$(nproc)") >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "package.sh: dpkg-buildpackage failed; the whole log is $log" >&2
  exit 1
fi
for f in "$work"/tripile*_"$version"*; do mv -f "$f" "$out/"; done
echo "$out/tripile_${version}_amd64.deb"
