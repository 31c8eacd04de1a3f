#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the game.
# Extra arguments go to the game (see README). Without a display the game runs headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run.sh: no display found (DISPLAY and WAYLAND_DISPLAY are unset); running the game headless."
  exec build/release/tripile --headless "$@"
fi
exec build/release/tripile "$@"
