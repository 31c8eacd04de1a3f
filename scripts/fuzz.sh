#!/usr/bin/env bash
# Fuzzes every harness in fuzz/ for SECONDS each (default 600): scripts/fuzz.sh [SECONDS]
# Builds the "fuzz" preset (clang, libFuzzer, AddressSanitizer + UndefinedBehaviorSanitizer),
# then runs the harnesses FUZZ_JOBS at a time (default 4), each from its committed seed corpus
# (fuzz/corpus/<harness>) plus what earlier runs found (build/fuzz/corpus/<harness>). A crash is
# kept as a file in fuzz/crashes/<harness>/ (commit it once fixed: the test suite replays it).
# Prints one line per harness (executions, coverage, new crashes) and writes them to
# build/fuzz/summary.txt. Exits 1 when any harness crashed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
jobs="${FUZZ_JOBS:-4}"
harnesses=(level_json remote_config replay_script command_line settings save_store obj_mtl)

scripts/build.sh fuzz >/dev/null
mkdir -p build/fuzz/logs
run_one() {
  local h="$1"
  mkdir -p "build/fuzz/corpus/$h" "fuzz/crashes/$h"
  # -rss_limit_mb: a leak or a runaway allocation is a finding too.
  build/fuzz/fuzz/fuzz_"$h" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="fuzz/crashes/$h/" "build/fuzz/corpus/$h" "fuzz/corpus/$h" \
    >"build/fuzz/logs/$h.log" 2>&1 || true
}
export -f run_one
export seconds
printf '%s\n' "${harnesses[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'

status=0
: >build/fuzz/summary.txt
for h in "${harnesses[@]}"; do
  log="build/fuzz/logs/$h.log"
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}' | tail -1)
  cov=$(grep -oE '(cov|ft): [0-9]+' "$log" | tail -2 | tr '\n' ' ')
  crashes=$(grep -cE '^==[0-9]+==ERROR|^SUMMARY: (Address|UndefinedBehavior)Sanitizer|deadly signal|Test unit written to' "$log" || true)
  line="$h: ${execs:-0} executions in ${seconds}s, ${cov:-no coverage figure}, $([[ $crashes -gt 0 ]] && echo "CRASHED (see $log)" || echo "0 crashes")"
  echo "$line" | tee -a build/fuzz/summary.txt
  [[ $crashes -gt 0 ]] && status=1
done
exit $status
