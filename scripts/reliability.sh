#!/usr/bin/env bash
# Reliability runs of the release build (scripts/build.sh release first):
#   scripts/reliability.sh kill [ROUNDS]   (default 200) the bot plays while the game is killed
#       with SIGKILL at a random moment, ROUNDS times on one data folder; after every round the
#       save must pass SQLite's integrity check, never be moved aside, and the progress must
#       never go back.
#   scripts/reliability.sh soak [LEVELS]   (default 1000) one run of the bot through LEVELS
#       levels; every line it prints must be JSON, the log and events files stay bounded, and the
#       peak memory is reported.
# Prints one summary line; exits 1 on any fault.
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${TRIPILE_BIN:-build/release/tripile}"  # TRIPILE_BIN: another build to try
[[ -x $bin ]] || { echo "reliability: build first (scripts/build.sh release)" >&2; exit 1; }
mode="${1:-kill}"
data=$(mktemp -d /tmp/tripile-reliability-XXXXXX)
trap 'rm -rf "$data"' EXIT

level_of() { sqlite3 "$data/prefs.sqlite3" "SELECT value FROM prefs WHERE key='highest_completed_level'" 2>/dev/null || true; }

case "$mode" in
  kill)
    rounds="${2:-200}"
    best=0 advanced=0
    for ((i = 1; i <= rounds; i++)); do
      # Headless, the virtual clock runs as fast as it can: a level ends (and is saved) every
      # fraction of a second, so a kill often lands during a write.
      "$bin" --headless --autoplay --data-dir "$data" --log-level off >/dev/null 2>&1 &
      pid=$!
      sleep "$(awk -v s="$RANDOM" 'BEGIN { srand(s); printf "%.2f", 0.5 + rand() * 3.5 }')"
      kill -9 "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      if [[ -f $data/prefs.sqlite3 ]]; then
        check=$(sqlite3 "$data/prefs.sqlite3" "PRAGMA integrity_check" 2>&1 || true)
        if [[ $check != ok ]]; then echo "round $i: the save is damaged: $check" >&2; exit 1; fi
      fi
      level=$(level_of)
      level=${level:-0}
      if ((level < best)); then echo "round $i: progress went back from $best to $level" >&2; exit 1; fi
      if ((level > best)); then advanced=$((advanced + 1)); fi
      best=$level
      if compgen -G "$data/prefs.sqlite3.corrupt-*" >/dev/null; then echo "round $i: the save was moved aside" >&2; exit 1; fi
    done
    echo "kill: $rounds kill -9 rounds during play, 0 damaged saves, progress never went back" \
      "(reached level $best, advanced in $advanced rounds)"
    ;;
  soak)
    levels="${2:-1000}"
    out="$data/out.jsonl"
    start=$(date +%s.%N)
    /usr/bin/time -f '%M' -o "$data/rss" "$bin" --headless --autoplay --levels "$levels" --data-dir "$data" \
      >"$out" 2>/dev/null
    secs=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.0f", e - s }')
    summary=$(python3 -c '
import json, sys
ends = []
for n, line in enumerate(open(sys.argv[1]).read().splitlines(), 1):
    try:
        e = json.loads(line)
    except ValueError:
        sys.exit("soak: output line %d is not JSON: %s" % (n, line[:120]))
    if e.get("event") == "level_end":
        ends.append(e)
if len(ends) != int(sys.argv[2]):
    sys.exit("soak: %d levels ended, not %s" % (len(ends), sys.argv[2]))
print(len(ends), sum(e["result"] == "win" for e in ends), sum(bool(e["random"]) for e in ends))
' "$out" "$levels")
    read -r ended wins random <<<"$summary"
    for f in tripile.log analytics.jsonl; do
      size=$(stat -c %s "$data/$f" 2>/dev/null || echo 0)
      if ((size > 1048576 + 4096)); then echo "soak: $f grew to $size bytes" >&2; exit 1; fi
    done
    total=$(du -sk "$data" | awk '{print $1}')
    echo "soak: $ended levels in ${secs} s ($wins won, $random random), every output line JSON," \
      "peak memory $(($(cat "$data/rss") / 1024)) MiB, data folder $total KiB"
    ;;
  *)
    echo "usage: scripts/reliability.sh kill [ROUNDS] | soak [LEVELS]" >&2
    exit 2
    ;;
esac
