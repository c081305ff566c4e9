#!/usr/bin/env bash
# The whole frame of the demo's battle, headless: the player's own frame stats with the GL raster
# on and off (main-thread CPU time per frame as a share of a 16.7 ms frame, heap allocations per
# frame: outside the scripts and the scripts' own), then instructions per frame under callgrind,
# which are the same from run to run: the difference between a long and a short run of the same
# content, divided by the extra frames.
#
#   bench/battle_frame.sh [PLAYER] [CONTENT] [FRAMES]
set -euo pipefail
cd "$(dirname "$0")/.."
player=${1:-build/release/bin/orvel-player}
content=${2:-examples/demo}
frames=${3:-600}
short=$((frames / 2))

echo "== $content, $frames frames of 1/60 s"
echo "-- rendering on"
"$player" --content "$content" --frames "$frames" --quiet --frame-stats | grep '^frame stats'
echo "-- rendering off (no GL raster)"
"$player" --content "$content" --frames "$frames" --quiet --frame-stats --no-render | grep '^frame stats'

if command -v valgrind > /dev/null; then
  count() {
    local out
    out=$(mktemp)
    valgrind --tool=callgrind --callgrind-out-file="$out" "$player" --content "$content" --frames "$1" --quiet \
      --no-render > /dev/null 2>&1
    callgrind_annotate "$out" 2> /dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
    rm -f "$out"
  }
  long_run=$(count "$frames")
  short_run=$(count "$short")
  echo "-- callgrind, rendering off: $(( (long_run - short_run) / (frames - short) )) instructions a frame" \
       "($long_run for $frames frames, $short_run for $short)"
fi
