#!/usr/bin/env bash
# Timed windowed run: the game's frame rate, CPU use and peak memory over a run of the real clock,
# beside an empty SDL window (clear and swap only) on the same machine in the same run.
#   scripts/frame-pace.sh [BUILD_DIR] [SECONDS] [extra salvo flags...]
# Uses SDL's offscreen driver unless SDL_VIDEODRIVER is set; needs GNU time (/usr/bin/time).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-10}
shift $(( $# > 2 ? 2 : $# ))
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "fps F cpu C% peak M MB" from GNU time's report and the frame count.
report() {
  local frames=$1 run_seconds=$2 timing=$3
  local cpu peak
  cpu=$(sed -n 's/.*Percent of CPU this job got: \([0-9]*\)%.*/\1/p' "$timing")
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): \([0-9]*\).*/\1/p' "$timing")
  awk -v f="$frames" -v s="$run_seconds" -v c="$cpu" -v p="$peak" \
    'BEGIN { printf "fps %.1f  cpu %s%%  peak %.0f MB\n", f / s, c, p / 1024 }'
}

/usr/bin/time -v -o "$work/empty.time" "$build/tests/empty_window" "$seconds" 540x960 > "$work/empty.out" 2> "$work/empty.err"
empty_frames=$(awk '{ print $2 }' "$work/empty.out")
empty_seconds=$(awk '{ print $4 }' "$work/empty.out")
echo "empty window: $(report "$empty_frames" "$empty_seconds" "$work/empty.time")"

/usr/bin/time -v -o "$work/game.time" "$build/salvo" --window 540x960 --seconds "$seconds" \
  --data-dir "$work/data" --log "$work/game.log" "$@" > /dev/null 2>&1
game_frames=$(sed -n 's/.*salvo stopped after \([0-9]*\) frames.*/\1/p' "$work/game.log")
echo "game:         $(report "$game_frames" "$seconds" "$work/game.time")"
