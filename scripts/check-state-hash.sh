#!/usr/bin/env bash
# Runs the scripted daily run of tests/golden/state_hash.txt (its first line is the command) with
# each given game binary and compares the state_hash lines with the golden file; prints the first
# differing step. scripts/check-state-hash.sh build/clang/tripile [more binaries]
set -euo pipefail
cd "$(dirname "$0")/.."
golden=tests/golden/state_hash.txt
read -r -a cmd < <(head -1 "$golden" | sed 's/^# tripile //')
status=0
for bin in "$@"; do
  data=$(mktemp -d)
  got=$(mktemp)
  "$bin" "${cmd[@]}" --data-dir "$data" 2>/dev/null | grep '^state_hash ' >"$got" || true
  if diff -q <(grep '^state_hash ' "$golden") "$got" >/dev/null; then
    echo "state hashes: $bin matches $golden ($(wc -l <"$got") steps)"
  else
    step=$(diff <(grep "^state_hash " "$golden") "$got" | head -2 | tail -1 || true)
    echo "state hashes: $bin differs from $golden (first difference: $step)" >&2
    status=1
  fi
  rm -rf "$data" "$got"
done
exit $status
