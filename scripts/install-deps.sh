#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tripile need.
# Idempotent: quiet and quick when everything is already there.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libstb-dev libglm-dev libbullet-dev libfreetype-dev nlohmann-json3-dev libspdlog-dev libfmt-dev
  libsqlite3-dev libcurl4-openssl-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth sqlite3 sox python3 fonts-dejavu-core
)
# The content tools (pictures, sounds, fonts) need a few more; pass --tools to get them too.
TOOL_PACKAGES=(fonts-noto-color-emoji fonts-comfortaa fonts-quicksand librsvg2-bin imagemagick)

want=("${PACKAGES[@]}")
if [[ "${1:-}" == "--tools" ]]; then want+=("${TOOL_PACKAGES[@]}"); fi

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
