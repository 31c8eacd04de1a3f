#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tripile need.
# Idempotent: quiet and quick when everything is already there.
#   --tools  also the content tools' packages
#   --package  also what building and checking the Debian package takes
#   --web-tests  also what the browser tests take: Debian's Chromium, and Node.js with npm
#            (only when no node is on PATH: the machine's own Node.js is used where it exists)
#   web      also the browser build's toolchain (Debian's emscripten), and builds its libraries
#            for wasm from Debian's source packages (scripts/web-deps.sh; cached outside the clone)
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libstb-dev libglm-dev libbullet-dev libfreetype-dev libharfbuzz-dev libfribidi-dev nlohmann-json3-dev libspdlog-dev libfmt-dev
  libsqlite3-dev libcurl4-openssl-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool sqlite3 sox python3 fonts-dejavu-core gettext
  fonts-noto-core fonts-noto-cjk fonttools
  clang libclang-rt-14-dev clang-format clang-tidy
  dpkg-dev xz-utils
)
# dpkg-dev and xz-utils: Bullet is built from Debian's source package for the desktop too
# (scripts/bullet-desktop.sh), as the browser build builds it.
# The content tools (pictures, sounds, fonts) need a few more; pass --tools to get them too.
TOOL_PACKAGES=(fonts-noto-color-emoji fonts-comfortaa fonts-quicksand librsvg2-bin imagemagick)
# Building the Debian source and binary packages (debhelper), and checking them, their menu entry
# and store listing; the data package links Debian's Comfortaa.
PACKAGE_PACKAGES=(dpkg-dev debhelper file desktop-file-utils appstream lintian binutils fonts-comfortaa)

# The browser build: the compiler, the JS parser its optimiser needs, what making the
# libraries from source packages takes (tcl for SQLite's amalgamation), and what makes the
# download small (Ogg Vorbis sounds, recompressed pictures, Brotli copies of the site's files).
WEB_PACKAGES=(emscripten node-acorn tcl dpkg-dev xz-utils vorbis-tools optipng brotli)

# The browser tests (tests/web): headless Chromium driven by puppeteer-core from npm.
WEB_TEST_PACKAGES=(chromium)
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then WEB_TEST_PACKAGES+=(nodejs npm); fi

want=("${PACKAGES[@]}")
web=0
for arg in "$@"; do
  case "$arg" in
    --tools) want+=("${TOOL_PACKAGES[@]}") ;;
    --package) want+=("${PACKAGE_PACKAGES[@]}") ;;
    --web-tests) want+=("${WEB_TEST_PACKAGES[@]}") ;;
    web) want+=("${WEB_PACKAGES[@]}"); web=1 ;;
    *) echo "install-deps: unknown option $arg (known: --tools, --package, --web-tests, web)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "install-deps: installing ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Bullet (both builds) and the wasm libraries come from Debian's source packages: apt needs a
# deb-src entry for that.
if ! apt-get source --print-uris -qq libsdl2 2>/dev/null | grep -q '\.dsc'; then
  src=/etc/apt/sources.list.d/debian.sources
  if [[ ! -f "$src" ]]; then
    echo "install-deps: no deb-src entry and no $src to make one from; add one for apt-get source" >&2
    exit 1
  fi
  echo "install-deps: enabling Debian's source packages (deb-src) for Bullet and the browser build's libraries"
  sed 's/^Types: deb$/Types: deb-src/' "$src" | $SUDO tee /etc/apt/sources.list.d/tripile-deb-src.sources >/dev/null
  $SUDO apt-get update -qq
fi
"$(dirname "$0")/bullet-desktop.sh" >/dev/null  # cached: quick once built
[[ $web -eq 1 ]] || exit 0
exec "$(dirname "$0")/web-deps.sh"
