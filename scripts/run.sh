#!/usr/bin/env bash
# Builds the game and runs it: in a window when there is a display; else the game plays itself
# (autoplay) for 60 s of game time on SDL's offscreen driver and leaves screenshots and its log
# under build/run/.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target salvo
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}${SDL_VIDEODRIVER:-}" ]; then
  exec build/salvo "$@"
fi

# A new player each time, on the virtual clock: the same run, frame for frame. The log goes to its
# file; what the game prints besides is kept next to it.
run=build/run
rm -rf "$run" && mkdir -p "$run"
echo "no display: autoplay for 60 s of game time, offscreen (use xvfb-run scripts/run.sh for a window)"
shots=("$run/menu.png" "$run/battle-aim.png" "$run/win.png")
if ! SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} build/salvo --autoplay --seed 1 \
  --seconds 60 --fixed-dt 0.0166667 --window 540x960 --data-dir "$run/data" --log "$run/autoplay.log" \
  --screenshot-at "3.2:${shots[0]}" --screenshot-at "7.6:${shots[1]}" --screenshot-at "20.5:${shots[2]}" \
  "$@" > "$run/console.txt" 2>&1; then
  echo "salvo stopped with an error; the last lines it printed ($run/console.txt):"
  tail -20 "$run/console.txt"
  exit 1
fi
grep "autoplay: summary" "$run/autoplay.log" | sed 's/.*autoplay: //' || true
for shot in "${shots[@]}"; do
  [ -s "$shot" ] || echo "missing screenshot: $shot"
done
echo "screenshots: ${shots[0]} (menu), ${shots[1]} (first battle, mid-aim), ${shots[2]} (win)"
echo "log, one line per event: $run/autoplay.log"
