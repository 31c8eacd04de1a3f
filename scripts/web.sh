#!/usr/bin/env bash
# Builds the browser version of the game and serves it on 127.0.0.1 (the address is printed;
# port 8080 unless taken, or --port N). Open the address in a browser; Ctrl+C stops the server.
#   scripts/web.sh [--port N] [--no-build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=1
serve_args=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --no-build) build=0 ;;
    --port) serve_args+=(--port "${2:?--port needs a number}"); shift ;;
    *) echo "web.sh: unknown argument $1 (use --port N, --no-build)" >&2; exit 2 ;;
  esac
  shift
done
if [[ $build -eq 1 ]]; then
  scripts/install-deps.sh web
  scripts/build.sh web
fi
exec python3 scripts/serve_web.py "${serve_args[@]}" build/web/site
