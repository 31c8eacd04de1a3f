#!/usr/bin/env bash
# Reliability runs of the release build (scripts/build.sh release first):
#   scripts/reliability.sh kill [ROUNDS]   (default 200) the bot plays while the game is killed
#       with SIGKILL at a random moment, ROUNDS times on one data folder; after every round the
#       save must pass SQLite's integrity check, never be moved aside, and the progress must
#       never go back.
#   scripts/reliability.sh soak [LEVELS]   (default 1000) one run of the bot through LEVELS
#       levels; every line it prints must be JSON, the log and events files stay bounded, and the
#       peak memory is reported.
#   scripts/reliability.sh damage          each kind of damage a save file can meet, made to the
#       save a finished run left at level 12, then one level played on it: the table says, per
#       kind, the level played, the progress saved after it, and whether the player was told of
#       a loss on screen.
# Prints one summary line (damage: a table); exits 1 on any fault.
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
  damage)
    # Each kind: a python snippet that damages the file f (the store) in folder d.
    kinds=(
      "garbage bytes|open(f, 'wb').write(b'\\x13' * 8192)"
      "truncated file|open(f, 'r+b').truncate(6000)"
      "broken cell count|poke(leaf_of(b'highest_completed_level') * 4096 + 3, b'\\xff\\xff')"
      "zeroed interior root page|poke((root() - 1) * 4096, bytes(4096))"
      "wrong page-size field|poke(16, b'\\x02\\x00')"
      "text value|sql(\"UPDATE prefs SET value = 'twelve' WHERE key = 'highest_completed_level'\")"
      "real value|sql(\"UPDATE prefs SET value = 12.5 WHERE key = 'highest_completed_level'\")"
      "blob value|sql(\"UPDATE prefs SET value = x'0c' WHERE key = 'highest_completed_level'\")"
      "another database's -wal|foreign_wal('CREATE TABLE t(x); INSERT INTO t VALUES(randomblob(9000))')"
      "another player's -wal|foreign_wal(\"CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL); INSERT INTO prefs VALUES('highest_completed_level', 3)\")"
      "damage, no snapshot|os.remove(f + '.snapshot'); poke(leaf_of(b'highest_completed_level') * 4096 + 3, b'\\xff\\xff')"
    )
    faults=0
    printf '%-28s %-8s %-8s %s\n' "damage" "played" "saved" "told on screen"
    for entry in "${kinds[@]}"; do
      what=${entry%%|*} damage=${entry#*|}
      rm -rf "${data:?}"/*
      sqlite3 "$data/prefs.sqlite3" "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);
        INSERT INTO prefs VALUES('highest_completed_level', 12), ('is_tutorial_completed', 1),
        ('AdsSandbox.ConsentStatus', 3);
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)
        INSERT INTO prefs SELECT printf('zz_extra_%03d', i), i FROM n;"
      "$bin" --headless --frames 5 --data-dir "$data" --log-level off >/dev/null 2>&1
      python3 - "$data" "$damage" <<'PY'
import os, sqlite3, sys
d, damage = sys.argv[1], sys.argv[2]
f = d + "/prefs.sqlite3"
def poke(at, b):
    with open(f, "r+b") as h:
        h.seek(at); h.write(b)
def leaf_of(key):
    data = open(f, "rb").read()
    at = data.find(key)
    while at >= 0 and not (at >= 4096 and data[at // 4096 * 4096] == 13):
        at = data.find(key, at + 1)
    return at // 4096
def root():
    return sqlite3.connect(f).execute("SELECT rootpage FROM sqlite_schema WHERE name='prefs'").fetchone()[0]
def sql(q):
    c = sqlite3.connect(f); c.execute(q); c.commit(); c.close()
def foreign_wal(q):
    o = d + "/other.sqlite3"
    c = sqlite3.connect(o); c.execute("PRAGMA journal_mode=WAL"); c.execute("PRAGMA wal_autocheckpoint=0")
    c.executescript(q); c.commit()
    open(f + "-wal", "wb").write(open(o + "-wal", "rb").read())
    c.close(); os.remove(o)
exec(damage)
PY
      out=$("$bin" --headless --autoplay --levels 1 --data-dir "$data" 2>/dev/null || true)
      played=$(sed -n 's/.*"event":"level_end","level":\([0-9]*\).*/\1/p' <<<"$out" | head -n1)
      saved=$(level_of)
      told=$(grep -c 'YOUR SAVE WAS DAMAGED' <<<"$out" || true)
      printf '%-28s %-8s %-8s %s\n' "$what" "${played:-none}" "${saved:-none}" "$([[ $told -gt 0 ]] && echo yes || echo no)"
      # With a snapshot every kind keeps level 12 and troubles nobody; without one, what SQL
      # cannot read is lost, and the player must be told.
      case "$what" in
        *"no snapshot") ((told > 0)) || faults=$((faults + 1)) ;;
        *) [[ ${played:-0} == 13 && ${saved:-0} == 13 && $told == 0 ]] || faults=$((faults + 1)) ;;
      esac
    done
    if ((faults > 0)); then echo "damage: $faults kinds lost progress or were not told" >&2; exit 1; fi
    echo "damage: ${#kinds[@]} kinds, progress kept wherever a snapshot was, the loss told where none was"
    ;;
  *)
    echo "usage: scripts/reliability.sh kill [ROUNDS] | soak [LEVELS] | damage" >&2
    exit 2
    ;;
esac
