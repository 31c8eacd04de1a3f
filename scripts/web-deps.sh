#!/usr/bin/env bash
# Builds the native libraries of the browser build for WebAssembly from Debian's source packages
# (apt-get source) with Emscripten, into a cache folder outside the clone keyed by each library's
# Debian version: ${TRIPILE_WEB_CACHE:-$HOME/.cache/tripile-web}/<lib>-<version>/{include,lib}.
# A library already in the cache is reused as it is. Emscripten's ports are never used (they
# download from the internet). Header-only libraries come from the installed Debian packages,
# through a folder of symlinks, so the system include folder never lands on the wasm include path.
# At the end it writes <cache>/deps.cmake, which the CMake preset "web" reads.
# Called by scripts/install-deps.sh web; needs emscripten, tcl and dpkg-dev.
set -euo pipefail

cache="${TRIPILE_WEB_CACHE:-$HOME/.cache/tripile-web}"
jobs="${TRIPILE_WEB_JOBS:-8}"
mkdir -p "$cache"
# Two clones on one machine share the cache: one builder at a time.
exec 9>"$cache/.lock"
flock 9

# Emscripten's JS optimiser needs Debian's acorn, which node does not look for by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# The Debian version of a source package, as apt-get source would fetch it.
source_version() {
  apt-get source --print-uris -qq "$1" 2>/dev/null |
    sed -n "s/^'[^']*' $1_\([^ ]*\)\.dsc .*/\1/p" | head -n1
}

# Unpacks source package $1 into a fresh work folder; prints the source tree's path.
fetch_source() {
  local pkg="$1" work="$2"
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && apt-get source -qq "$pkg" >/dev/null 2>"$work/apt-source.log") || {
    echo "web-deps: apt-get source $pkg failed (is a deb-src entry configured?):" >&2
    cat "$work/apt-source.log" >&2
    return 1
  }
  find "$work" -mindepth 1 -maxdepth 1 -type d | head -n1
}

declare -A DIRS
# A library built with more than its source (Bullet: our transcendentals forced in) is keyed by
# those files too, so that changing them builds it again.
root="$(cd "$(dirname "$0")/.." && pwd)"
bullet_redirect="$root/src/engine/physics/bullet_det_math.h"
declare -A KEY_SUFFIX=(
  [bullet]="-$(cat "$bullet_redirect" "$root/src/engine/core/det_math.h" | md5sum | cut -c1-12)"
)
build_lib() {
  local name="$1" pkg="$2" version dest work src
  version="$(source_version "$pkg")"
  if [[ -z "$version" ]]; then
    echo "web-deps: no source package $pkg known to apt (run apt-get update with deb-src enabled)" >&2
    exit 1
  fi
  dest="$cache/$name-$version${KEY_SUFFIX[$name]:-}"
  DIRS[$name]="$dest"
  if [[ -f "$dest/.complete" ]]; then return 0; fi
  echo "web-deps: building $name $version for wasm into $dest"
  local started=$SECONDS
  work="$cache/.work-$name"
  src="$(fetch_source "$pkg" "$work")"
  rm -rf "$dest.partial" && mkdir -p "$dest.partial"
  "build_$name" "$src" "$dest.partial" >"$work/build.log" 2>&1 || {
    echo "web-deps: building $name failed; the last lines of $work/build.log:" >&2
    tail -n 40 "$work/build.log" >&2
    exit 1
  }
  touch "$dest.partial/.complete"
  rm -rf "$dest" && mv "$dest.partial" "$dest"
  rm -rf "$work"
  echo "web-deps: $name done in $((SECONDS - started)) s"
}

cmake_build() {  # cmake_build SRC BUILD_DIR [cmake args...]: configure and build with Emscripten
  local src="$1" bld="$2"; shift 2
  emcmake cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
}

build_sdl2() {
  local src="$1" out="$2"
  cmake_build "$src" "$src/wasm" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DCMAKE_INSTALL_PREFIX="$out"
  cmake --build "$src/wasm" -j "$jobs"
  cmake --install "$src/wasm"
}

build_sdl2_mixer() {
  local src="$1" out="$2"
  cmake_build "$src" "$src/wasm" -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2_DIR="${DIRS[sdl2]}/lib/cmake/SDL2" \
    -DCMAKE_FIND_ROOT_PATH="${DIRS[sdl2]}" -DCMAKE_INSTALL_PREFIX="$out"
  cmake --build "$src/wasm" -j "$jobs"
  cmake --install "$src/wasm"
}

build_bullet() {
  local src="$1" out="$2"
  # As scripts/bullet-desktop.sh builds it for the desktop: no contraction, no fast-math, and
  # the transcendentals of src/engine/core/det_math.h (the copy keeps the two files' layout).
  mkdir -p "$out/redirect/physics" "$out/redirect/core"
  cp "$bullet_redirect" "$out/redirect/physics/"
  cp "$root/src/engine/core/det_math.h" "$out/redirect/core/"
  cmake_build "$src" "$src/wasm" \
    -DCMAKE_CXX_FLAGS="-ffp-contract=off -fno-fast-math -include $out/redirect/physics/bullet_det_math.h" \
    -DCMAKE_C_FLAGS="-ffp-contract=off -fno-fast-math" -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET3=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
    -DUSE_GLUT=OFF -DINSTALL_LIBS=OFF
  cmake --build "$src/wasm" -j "$jobs" --target BulletDynamics BulletCollision LinearMath
  # Its install step wants every library of the project: take the three and their headers by hand.
  mkdir -p "$out/lib" "$out/include/bullet"
  find "$src/wasm" -name 'lib*.a' -exec cp {} "$out/lib/" \;
  (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$out/include/bullet/" \;)
}

build_freetype() {
  local src="$1" out="$2"
  cmake_build "$src" "$src/wasm" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DCMAKE_INSTALL_PREFIX="$out"
  cmake --build "$src/wasm" -j "$jobs"
  cmake --install "$src/wasm"
}

build_sqlite() {
  local src="$1" out="$2"
  # The source package has no amalgamation: make it natively (needs tcl), then compile it for wasm.
  (cd "$src" && ./configure >/dev/null && make sqlite3.c)
  # No threads in the browser build; no WAL (it needs shared memory): journal_mode=WAL then answers
  # "delete", which the store accepts.
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -DSQLITE_OMIT_WAL -c "$src/sqlite3.c" -o "$src/sqlite3.o"
  mkdir -p "$out/lib" "$out/include"
  emar rcs "$out/lib/libsqlite3.a" "$src/sqlite3.o"
  cp "$src/sqlite3.h" "$src/sqlite3ext.h" "$out/include/"
}

build_fribidi() {
  local src="$1" out="$2" version
  # The release tarball carries the Unicode tables already generated (lib/*.tab.i): only the
  # library is compiled, its one configured header filled in from meson.build's version.
  version="$(sed -n "s/^project('fribidi', 'c', version: '\([0-9.]*\)'.*/\1/p" "$src/meson.build")"
  IFS=. read -r major minor micro <<<"$version"
  sed -e "s/@PACKAGE@/fribidi/; s/@PACKAGE_NAME@/GNU FriBidi/; s/@PACKAGE_BUGREPORT@//" \
    -e "s/@FRIBIDI_VERSION@/$version/; s/@FRIBIDI_MAJOR_VERSION@/$major/" \
    -e "s/@FRIBIDI_MINOR_VERSION@/$minor/; s/@FRIBIDI_MICRO_VERSION@/$micro/" \
    -e "s/@FRIBIDI_INTERFACE_VERSION@/4/g; s/@SIZEOF_INT@/4/; s/@FRIBIDI_MSVC_BUILD_PLACEHOLDER@//" \
    -e "/@configure_input@/d" "$src/lib/fribidi-config.h.in" >"$src/lib/fribidi-config.h"
  mkdir -p "$out/lib" "$out/include/fribidi"
  local objs=()
  for c in "$src"/lib/*.c; do
    emcc -O2 -DFRIBIDI_BUILD -DHAVE_STRINGIZE=1 -DHAVE_STDLIB_H=1 -DHAVE_STRING_H=1 -DHAVE_MEMSET=1 \
      -DHAVE_MEMMOVE=1 -I"$src/lib" -c "$c" -o "${c%.c}.o" || return 1
    objs+=("${c%.c}.o")
  done
  emar rcs "$out/lib/libfribidi.a" "${objs[@]}" && cp "$src"/lib/fribidi*.h "$out/include/fribidi/"
}

build_harfbuzz() {
  local src="$1" out="$2"
  # HarfBuzz compiles as one file; FreeType from this cache gives it hb-ft, and there are no
  # threads to guard against.
  mkdir -p "$out/lib" "$out/include/harfbuzz"
  em++ -O2 -std=c++11 -fno-exceptions -fno-rtti -DHAVE_FREETYPE=1 -DHB_NO_MT \
    -I"${DIRS[freetype]}/include/freetype2" -c "$src/src/harfbuzz.cc" -o "$src/harfbuzz.o" &&
    emar rcs "$out/lib/libharfbuzz.a" "$src/harfbuzz.o" &&
    cp "$src"/src/hb.h "$src"/src/hb-*.h "$out/include/harfbuzz/"
}

# Header-only libraries: a folder of symlinks to the installed Debian headers, keyed by the
# packages' versions.
header_folder() {
  local key="" p
  for p in libglm-dev nlohmann-json3-dev libfmt-dev libspdlog-dev libcli11-dev libstb-dev; do
    key+="$(dpkg-query -W -f='${Version}' "$p")-"
  done
  local dest="$cache/headers-$(echo "$key" | md5sum | cut -c1-12)"
  DIRS[headers]="$dest"
  [[ -f "$dest/.complete" ]] && return 0
  rm -rf "$dest" && mkdir -p "$dest/include"
  for d in glm nlohmann fmt spdlog CLI stb; do
    [[ -d "/usr/include/$d" ]] || { echo "web-deps: /usr/include/$d is missing" >&2; exit 1; }
    ln -s "/usr/include/$d" "$dest/include/$d"
  done
  touch "$dest/.complete"
}

build_lib sdl2 libsdl2
build_lib sdl2_mixer libsdl2-mixer
build_lib bullet bullet
build_lib freetype freetype
build_lib sqlite sqlite3
build_lib fribidi fribidi
build_lib harfbuzz harfbuzz
header_folder

{
  echo "# Written by scripts/web-deps.sh: where the wasm libraries of the browser build are."
  for k in sdl2 sdl2_mixer bullet freetype sqlite fribidi harfbuzz headers; do
    echo "set(TRIPILE_WEB_${k^^} \"${DIRS[$k]}\")"
  done
} >"$cache/deps.cmake.new"
mv "$cache/deps.cmake.new" "$cache/deps.cmake"
