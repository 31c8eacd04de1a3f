#!/usr/bin/env bash
# Screenshots of the start, play, settings and end screens in the given languages, for looking
# at the translations in place: tools/language_screenshots.sh [OUT_DIR] [CODE...]
# (default build/language-shots, and ar ja hi ru). Runs the release build headless at 540x960;
# a first run plays the tutorial so that the start screen shows.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/language-shots}"
shift || true
langs=("$@")
[[ ${#langs[@]} -gt 0 ]] || langs=(ar ja hi ru)
game=build/release/tripile
mkdir -p "$out"
for lang in "${langs[@]}"; do
  data=$(mktemp -d)
  trap 'rm -rf "$data"' EXIT
  "$game" --headless --seed 7 --language "$lang" --data-dir "$data" --autoplay --levels 1 >/dev/null 2>&1
  cat >"$data/screens.replay" <<REPLAY
30 screenshot $out/${lang}_start.png
40 press StartPanel.OnClickStartGame
330 screenshot $out/${lang}_play.png
340 press PlayPanel.OnClickSetting
380 screenshot $out/${lang}_settings.png
390 quit
REPLAY
  "$game" --headless --seed 7 --language "$lang" --data-dir "$data" --replay "$data/screens.replay" \
    >/dev/null 2>&1
  # The bot wins level 3; its end screen stands from about frame 600 until the bot goes on.
  echo "600 screenshot $out/${lang}_end.png
610 quit" >"$data/end.replay"
  "$game" --headless --seed 7 --language "$lang" --data-dir "$data" --level 3 --autoplay \
    --replay "$data/end.replay" >/dev/null 2>&1
  rm -rf "$data"
  trap - EXIT
  echo "$lang: $out/${lang}_{start,play,settings,end}.png"
done
