#!/usr/bin/env bash
# Installs what is missing and builds with our warnings as errors; runs the lint step
# (scripts/lint.sh: clang-format, the include graph, commit subjects, clang-tidy;
# TRIPILE_SKIP_LINT=1 leaves out all but the include graph); then every test through CTest: first
# the release build, then the AddressSanitizer + UndefinedBehaviorSanitizer build (skip it with
# TRIPILE_SKIP_ASAN=1 for a quicker local run); then every fuzz harness (fuzz/, built with clang)
# over its committed seed corpus and crash fixtures, a few seconds (skip with TRIPILE_SKIP_FUZZ=1;
# scripts/fuzz.sh fuzzes for real); then Debian's source package is built in a clean copy with
# dpkg-buildpackage and it and both its packages checked (scripts/check-package.sh); then the
# desktop game is built with clang and its state hashes compared with the golden file
# (scripts/check-state-hash.sh; TRIPILE_SKIP_CLANG=1 skips it); last, the browser build is made and
# its tests run in
# headless Chromium (scripts/test-web.sh; TRIPILE_SKIP_WEB=1 skips them). Exits non-zero on any
# failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --package
jobs=$(nproc)

export TRIPILE_WERROR=1

scripts/build.sh release
if [[ "${TRIPILE_SKIP_LINT:-0}" != "1" ]]; then
  scripts/lint.sh
else
  python3 scripts/include_graph.py --quiet
fi
ctest --preset release -j "$jobs"

if [[ "${TRIPILE_SKIP_ASAN:-0}" != "1" ]]; then
  scripts/build.sh asan
  ASAN_OPTIONS=detect_leaks=1 ctest --preset asan -j "$jobs"
fi

if [[ "${TRIPILE_SKIP_FUZZ:-0}" != "1" ]]; then
  scripts/build.sh fuzz
  ctest --preset fuzz -j "$jobs"
fi

scripts/check-package.sh

if [[ "${TRIPILE_SKIP_CLANG:-0}" != "1" ]]; then
  scripts/build.sh clang
  scripts/check-state-hash.sh build/release/tripile build/clang/tripile
fi

if [[ "${TRIPILE_SKIP_WEB:-0}" != "1" ]]; then
  scripts/test-web.sh
fi
