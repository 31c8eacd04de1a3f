#!/usr/bin/env bash
# Builds the Debian package of the desktop game from the release build:
#   scripts/package.sh [OUT_DIR]     writes OUT_DIR/tripile_<version>_amd64.deb (default: the repository root)
# Install it with: apt-get install ./tripile_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out="${1:-$root}"
mkdir -p "$out"
out=$(cd "$out" && pwd)

scripts/install-deps.sh --package
scripts/build.sh release >/dev/null

# The store listing and the Debian changelog must both describe the version being packaged.
version=$(build/release/tripile --version | sed 's/^tripile //')
if ! grep -q "<release version=\"$version\"" packaging/com.tripile.game.metainfo.xml; then
  echo "package.sh: packaging/com.tripile.game.metainfo.xml has no <release version=\"$version\">; add one" >&2
  exit 1
fi
if ! head -n1 packaging/changelog | grep -q "^tripile ($version)"; then
  echo "package.sh: the first entry of packaging/changelog is not version $version; add one" >&2
  exit 1
fi

deb="tripile_${version}_amd64.deb"
rm -f "build/release/package/$deb"
(cd build/release && cpack -G DEB -B "$root/build/release/package" >/dev/null)
if [[ "$out" != "$root/build/release/package" ]]; then
  mv -f "build/release/package/$deb" "$out/$deb"
fi
echo "$out/$deb"
