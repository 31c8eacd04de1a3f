#!/usr/bin/env bash
# The browser tests (tests/web/): headless Chromium from Debian, driven by puppeteer-core from
# npm (pinned in tests/web/package-lock.json; it downloads no browser), against the browser build
# in build/web/site/. scripts/test.sh runs this after the desktop suites, unless TRIPILE_SKIP_WEB=1.
#   scripts/test-web.sh [--no-build]     (TRIPILE_CHROMIUM=/path/to/chromium picks the browser)
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ "${1:-}" != "--no-build" ]]; then
  scripts/install-deps.sh web --web-tests
  scripts/build.sh web
fi
(cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
# One file after the other (each starts its own server and browser), on Node.js 18 as on 20.
failed=0
for f in tests/web/*.test.mjs; do
  node --test "$f" || failed=1
done
exit $failed
