#!/usr/bin/env bash
# Builds Bullet (LinearMath, BulletCollision, BulletDynamics) for the desktop from Debian's
# source package, as scripts/web-deps.sh builds it for the browser: the same source, Release,
# -ffp-contract=off, no fast-math, and Bullet's float transcendentals redirected to ours
# (src/engine/physics/bullet_det_math.h, forced into every file), so that both builds step the
# world to the same bits. Into a cache folder outside the clone, keyed by the Debian version and
# the redirect's sources: ${TRIPILE_DESKTOP_CACHE:-$HOME/.cache/tripile-desktop}/bullet-<key>/
# {include,lib}. A finished folder is reused. Prints the folder on its last line.
# Called by CMake at configure time (and by scripts/install-deps.sh); needs dpkg-dev and a
# deb-src entry (scripts/install-deps.sh adds one as web-deps.sh needs).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cache="${TRIPILE_DESKTOP_CACHE:-$HOME/.cache/tripile-desktop}"
jobs="${TRIPILE_BULLET_JOBS:-4}"
mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9

version="$(apt-get source --print-uris -qq bullet 2>/dev/null |
  sed -n "s/^'[^']*' bullet_\([^ ]*\)\.dsc .*/\1/p" | head -n1)"
if [[ -z "$version" ]]; then
  echo "bullet-desktop: no source package bullet known to apt (run apt-get update with deb-src enabled)" >&2
  exit 1
fi
redirect="$root/src/engine/physics/bullet_det_math.h"
key="$version-$(cat "$redirect" "$root/src/engine/core/det_math.h" | md5sum | cut -c1-12)"
dest="$cache/bullet-$key"
if [[ ! -f "$dest/.complete" ]]; then
  echo "bullet-desktop: building Bullet $version into $dest" >&2
  work="$cache/.work-bullet"
  rm -rf "$work" "$dest.partial" && mkdir -p "$work" "$dest.partial/lib" "$dest.partial/include/bullet"
  (cd "$work" && apt-get source -qq bullet >/dev/null 2>"$work/apt-source.log") || {
    echo "bullet-desktop: apt-get source bullet failed (is a deb-src entry configured?):" >&2
    cat "$work/apt-source.log" >&2
    exit 1
  }
  src="$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n1)"
  # The redirect sits beside det_math.h in the copy, as in the tree.
  mkdir -p "$dest.partial/redirect/physics" "$dest.partial/redirect/core"
  cp "$redirect" "$dest.partial/redirect/physics/"
  cp "$root/src/engine/core/det_math.h" "$dest.partial/redirect/core/"
  flags="-ffp-contract=off -fno-fast-math -fPIC -include $dest.partial/redirect/physics/bullet_det_math.h"
  cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="-ffp-contract=off -fno-fast-math -fPIC" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET3=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
    -DUSE_GLUT=OFF -DINSTALL_LIBS=OFF >"$work/build.log" 2>&1 &&
    cmake --build "$work/build" -j "$jobs" --target BulletDynamics BulletCollision LinearMath \
      >>"$work/build.log" 2>&1 || {
    echo "bullet-desktop: the build failed; the last lines of $work/build.log:" >&2
    tail -n 40 "$work/build.log" >&2
    exit 1
  }
  find "$work/build" -name 'lib*.a' -exec cp {} "$dest.partial/lib/" \;
  (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$dest.partial/include/bullet/" \;)
  touch "$dest.partial/.complete"
  rm -rf "$dest" && mv "$dest.partial" "$dest"
  # The forced header's path was the partial folder's: point the copy at the final one.
  rm -rf "$work"
fi
echo "$dest"
