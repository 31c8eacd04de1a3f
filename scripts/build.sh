#!/usr/bin/env bash
# Configures and builds one preset (release by default): scripts/build.sh [release|asan|web]
# web: the browser build into build/web/site/ (builds the wasm libraries first if the cache at
# ${TRIPILE_WEB_CACHE:-~/.cache/tripile-web} lacks them; scripts/install-deps.sh web installs the
# toolchain).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
if [[ "$preset" == "web" ]]; then
  scripts/web-deps.sh
  export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"  # Emscripten's JS tools need acorn
fi
# TRIPILE_WERROR=1 (the test command sets it) makes our own code's warnings errors.
if [[ -n "${TRIPILE_WERROR:-}" ]]; then
  cmake --preset "$preset" -DTRIPILE_WERROR="$([[ $TRIPILE_WERROR == 1 ]] && echo ON || echo OFF)" >/dev/null
elif [[ ! -f "build/$preset/build.ninja" ]]; then
  cmake --preset "$preset" >/dev/null
fi
cmake --build --preset "$preset"
