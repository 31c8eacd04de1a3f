#!/usr/bin/env bash
# The lint step: fails on any finding.
#   1. clang-format: every C++ file of ours is formatted as .clang-format says (prints the diff).
#   2. the include graph: no cycle, no upward include (scripts/include_graph.py).
#   3. commit subjects of at most 72 characters (from 2027-01-04 on).
#   4. clang-tidy with .clang-tidy's checks on our translation units, from the compile commands
#      of a build (build/release unless BUILD_DIR says otherwise; it must have been configured).
# scripts/lint.sh [--changed [BASE]]: tidy only the sources changed since BASE (default: the
# upstream branch, or HEAD~1), plus uncommitted ones; the format and graph checks stay whole.
# scripts/lint.sh --fix: rewrite the files clang-format would change (nothing else).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build/release}"
mode=all base=""
case "${1:-}" in
  --changed) mode=changed; base="${2:-}" ;;
  --fix) mode=fix ;;
  "") ;;
  *) echo "lint: unknown option $1 (known: --changed [BASE], --fix)" >&2; exit 2 ;;
esac
for tool in clang-format-14 clang-tidy-14 run-clang-tidy-14; do
  command -v "$tool" >/dev/null || { echo "lint: $tool is missing (apt-get install clang-format clang-tidy)" >&2; exit 1; }
done

# Ours: src, tests, bench, fuzz; not the stand-in standard headers of the browser build.
mapfile -t files < <(git ls-files -- 'src/*.h' 'src/*.cpp' 'src/*.c' 'tests/*.h' 'tests/*.cpp' \
  'bench/*.h' 'bench/*.cpp' 'fuzz/*.h' 'fuzz/*.cpp' | grep -v '^src/engine/platform/web/include/')
if [[ $mode == fix ]]; then
  clang-format-14 -i "${files[@]}"
  exit 0
fi

fail=0
unformatted=()
for f in "${files[@]}"; do
  if ! clang-format-14 --dry-run -Werror "$f" >/dev/null 2>&1; then unformatted+=("$f"); fi
done
if [[ ${#unformatted[@]} -gt 0 ]]; then
  for f in "${unformatted[@]}"; do clang-format-14 "$f" | diff -u --label "$f" --label "$f (formatted)" "$f" - || true; done
  echo "lint: ${#unformatted[@]} file(s) not formatted as .clang-format says: ${unformatted[*]}" >&2
  echo "lint: scripts/lint.sh --fix formats them" >&2
  fail=1
fi

python3 scripts/include_graph.py --quiet || fail=1

# Commit subjects say what changed in at most 72 characters (the reasoning goes in the body).
# Checked from the day the rule was set; a shallow clone checks what it has.
long=$(git log --since='2027-01-04 00:00 UTC' --format='%h %s' 2>/dev/null | awk '{ s = $0; sub(/^[^ ]+ /, "", s); if (length(s) > 72) print }')
if [[ -n $long ]]; then
  echo "lint: commit subjects over 72 characters:" >&2
  echo "$long" >&2
  fail=1
fi

if [[ ! -f "$build/compile_commands.json" ]]; then
  echo "lint: no $build/compile_commands.json: build first (scripts/build.sh release)" >&2
  exit 1
fi
# Translation units only: headers are checked through them (.clang-tidy's HeaderFilterRegex).
units=()
if [[ $mode == changed ]]; then
  if [[ -z $base ]]; then base=$(git rev-parse -q --verify '@{upstream}' 2>/dev/null || git rev-parse HEAD~1); fi
  mapfile -t changed < <( { git diff --name-only "$base" --; git ls-files --others --exclude-standard; } | sort -u)
  for f in "${changed[@]}"; do
    case "$f" in src/engine/platform/web/*) continue ;; esac
    [[ -f $f && $f =~ ^(src|tests|bench|fuzz)/.*\.(cpp|c)$ ]] && units+=("$PWD/$f")
    # a changed header: tidy the sources beside it that include it
    if [[ -f $f && $f =~ ^src/.*\.h$ ]]; then
      for u in $(grep -rl --include='*.cpp' "\"${f#src/}\"" src tests bench fuzz 2>/dev/null); do units+=("$PWD/$u"); done
    fi
  done
  mapfile -t units < <(printf '%s\n' "${units[@]}" | sort -u | grep . || true)
  if [[ ${#units[@]} -eq 0 ]]; then
    echo "lint: format and include graph checked; no changed source for clang-tidy"
    exit $fail
  fi
else
  # Every unit the build compiles (the browser backends are not in a desktop build).
  units=("$PWD/src/" "$PWD/tests/" "$PWD/bench/")
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! run-clang-tidy-14 -quiet -p "$build" -j "$(nproc)" "${units[@]}" >"$log" 2>&1; then
  grep -E "(warning|error): " "$log" | grep -v "warnings generated" | sort -u >&2 || cat "$log" >&2
  echo "lint: clang-tidy found the above (.clang-tidy lists the checks)" >&2
  fail=1
fi
if [[ $fail -eq 0 ]]; then echo "lint: clean (format, include graph, clang-tidy on ${#units[@]} path(s))"; fi
exit $fail
