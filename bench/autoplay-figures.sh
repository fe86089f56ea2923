#!/usr/bin/env bash
# Figures of the game as a player runs it, each beside a baseline measured in the same run:
#   start-up     process start to the first menu frame (offscreen window, real clock) minus the waits
#                the start-up prescribes: its 1 s + 0.4 s, and also its 22 waits for a fixed step of
#                0.02 s (two of its own, one before the sounds, one after each load: the loading
#                screen, the other screens together, 14 clips; the game manager's; one for each side
#                of the shop); against an empty window's open-to-exit, measured in the same run
#   virtual start-up  the game clock at the first menu frame of a headless run (reproducible), beside
#                the 1.84 s those waits prescribe
#   frame times  mean / p99 / worst of a 5-minute headless autoplay run, as shares of 16.7 ms
#   memory       peak RSS of a 31-stage headless autoplay run and of a 60 s offscreen autoplay run,
#                against an empty SDL window's peak RSS
#   size         salvo (stripped) plus assets, gzip-compressed tar
# Usage: bench/autoplay-figures.sh BUILD_DIR   (needs targets salvo and empty_window built)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build directory}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
ms() { date +%s%N | awk '{printf "%.1f", $1 / 1e6}'; }

echo "== start-up (10 runs each)"
for i in $(seq 10); do
  rm -rf "$work/d"
  t0=$(ms)
  SDL_VIDEODRIVER=offscreen "$build/salvo" --seconds 4 --window 540x960 --data-dir "$work/d" --log "$work/s.log" > /dev/null 2>&1 &
  pid=$!
  until grep -q "main menu first shown" "$work/s.log" 2> /dev/null; do sleep 0.002; done
  t1=$(ms)
  wait $pid
  line=$(grep "main menu first shown" "$work/s.log")
  clock=$(echo "$line" | sed 's/.* at \([0-9.]*\) s.*/\1/')
  frame=$(echo "$line" | sed 's/.*frame \([0-9]*\).*/\1/')
  t2=$(ms)
  SDL_VIDEODRIVER=offscreen "$build/tests/empty_window" 0 540x960 > /dev/null 2>&1
  t3=$(ms)
  awk -v a="$t0" -v b="$t1" -v c="$t2" -v d="$t3" -v k="$clock" -v f="$frame" 'BEGIN {
    printf "start to menu %.0f ms (game clock %.0f ms, frame %d); beyond the 1400 ms of timed waits: %.0f ms; beyond those and the 22 fixed steps (1840 ms): %.0f ms; empty window open+close %.0f ms\n",
      b - a, k * 1000, f, b - a - 1400, b - a - 1840, d - c }'
  rm -f "$work/s.log"
done

echo "== start-up on the virtual clock (headless; the same on every run)"
"$build/salvo" --headless --frames 240 --data-dir "$work/v" --log "$work/v.log" > /dev/null 2>&1
grep "main menu first shown" "$work/v.log" | sed 's/.* at \([0-9.]*\) s.*frame \([0-9]*\).*/\1 \2/' | awk '{
  printf "main menu at %.3f s (frame %d); beyond the 1.84 s of prescribed waits and fixed steps: %.0f ms (at most 100 ms: more means a load waited for its asset)\n",
    $1, $2, ($1 - 1.84) * 1000 }'

echo "== frame times, 5 minutes of headless autoplay"
"$build/salvo" --headless --autoplay --seed 1 --seconds 300 --data-dir "$work/f" --log "$work/f.log" > /dev/null 2>&1
grep "autoplay: summary" "$work/f.log" | sed 's/.*summary: //'
grep "autoplay: summary" "$work/f.log" | awk '{ for (i = 1; i <= NF; ++i) { if ($i == "mean") m = $(i+1); if ($i == "p99") p = $(i+1); if ($i == "worst") w = $(i+1) } }
  END { printf "shares of 16.7 ms: mean %.2f %%, p99 %.2f %%, worst %.1f %%\n", m / 16.667 * 100, p / 16.667 * 100, w / 16.667 * 100 }'

echo "== peak memory"
/usr/bin/time -f "%M" -o "$work/m31" "$build/salvo" --headless --autoplay --autoplay-stages 31 --seed 1 --seconds 100000 \
  --data-dir "$work/m" --log "$work/m.log" > /dev/null 2>&1
/usr/bin/time -f "%M" -o "$work/mwin" env SDL_VIDEODRIVER=offscreen "$build/salvo" --autoplay --seed 1 --seconds 60 \
  --fixed-dt 0.0166667 --window 540x960 --data-dir "$work/w" > /dev/null 2>&1
/usr/bin/time -f "%M" -o "$work/mempty" env SDL_VIDEODRIVER=offscreen "$build/tests/empty_window" 10 540x960 > /dev/null 2>&1
grep "autoplay: summary" "$work/m.log" | sed 's/.*summary: /31 stages: /'
awk -v a="$(cat "$work/m31")" -v w="$(cat "$work/mwin")" -v e="$(cat "$work/mempty")" 'BEGIN {
  printf "peak RSS: 31 stages headless %.1f MB, 60 s offscreen window %.1f MB, empty window %.1f MB; ratios %.2f and %.2f\n",
    a / 1024, w / 1024, e / 1024, a / e, w / e }'

echo "== installed size"
cp "$build/salvo" "$work/salvo" && strip "$work/salvo"
tar -czf "$work/game.tgz" -C "$work" salvo -C "$PWD" assets
du -b "$work/salvo" | awk '{ printf "salvo stripped %.1f MB\n", $1 / 1048576 }'
du -sb assets | awk '{ printf "assets %.1f MB\n", $1 / 1048576 }'
du -b "$work/game.tgz" | awk '{ printf "binary + assets, gzip: %.2f MB (limit 10 MB)\n", $1 / 1048576 }'
