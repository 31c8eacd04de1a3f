#!/usr/bin/env bash
# Lighthouse on the browser build, three runs in its mobile setting, printing the scores:
#   scripts/lighthouse.sh [--no-build] [--runs N]
# Lighthouse comes from npm (pinned in tests/web/package-lock.json; it downloads no browser) and
# drives Debian's Chromium (or the one TRIPILE_CHROMIUM names). Exits 1 when a score is under
# its goal (tests/web/lighthouse.mjs says which).
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ "${1:-}" == "--no-build" ]]; then
  shift
else
  scripts/install-deps.sh web --web-tests
  scripts/build.sh web
fi
(cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
exec node tests/web/lighthouse.mjs "$@"
