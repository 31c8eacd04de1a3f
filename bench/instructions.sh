#!/usr/bin/env bash
# Instructions executed by the two CPU-bound runs whose wall-clock figures this shared machine
# spreads by 20-40 % from one try to the next: the bot playing levels 31-50 headless (seed 1,
# a fresh data directory, as bench/run_figures.py plays them) and the 600-piece stress benchmark.
# Counted by valgrind's cachegrind without its cache model: the same build gives the same count
# every time, so two builds compare to a fraction of a percent. It says nothing of memory stalls,
# which the timed figures keep. Both runs go side by side and take a few minutes.
#
# Usage: bench/instructions.sh [build dir, default build/release]   (needs valgrind: apt-get install valgrind)
set -euo pipefail
build=${1:-build/release}
command -v valgrind >/dev/null || { echo "bench/instructions.sh: valgrind is not installed (apt-get install valgrind)" >&2; exit 1; }
for f in "$build/tripile" "$build/bench/tripile_bench"; do
  [[ -x $f ]] || { echo "bench/instructions.sh: $f is missing: build first (scripts/build.sh release)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"

count() {  # the program's total of instructions in a cachegrind output file
  awk '/^summary:/ {print $2}' "$1"
}

valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file="$work/autoplay.out" \
  "$build/tripile" --headless --data-dir "$work/data" --autoplay --level 31 --levels 20 --seed 1 >"$work/autoplay.log" 2>&1 &
auto=$!
valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file="$work/stress.out" \
  "$build/bench/tripile_bench" --benchmark_filter=BM_GameLevelStress600 >"$work/stress.log" 2>&1 &
stress=$!
wait $auto || { echo "bench/instructions.sh: the autoplay run failed:" >&2; tail -n 5 "$work/autoplay.log" >&2; exit 1; }
wait $stress || { echo "bench/instructions.sh: the stress benchmark failed:" >&2; tail -n 5 "$work/stress.log" >&2; exit 1; }

frames=$(grep -o 'exiting after [0-9]* frames' "$work/autoplay.log" | grep -o '[0-9]*' || echo 0)
wins=$(grep -c '"result":"win"' "$work/autoplay.log" || true)
awk -v a="$(count "$work/autoplay.out")" -v f="$frames" -v w="$wins" -v s="$(count "$work/stress.out")" 'BEGIN {
  printf "autoplay 31-50 seed 1   %.3f G instructions, %d frames (%.2f M a frame), %d of 20 levels won\n", a / 1e9, f, f ? a / f / 1e6 : 0, w
  printf "stress benchmark        %.3f G instructions (3 piles of 600 dropped and settled, 3 of 180 dropped)\n", s / 1e9
}'
