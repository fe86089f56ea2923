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
else
  # A new player each time, on the virtual clock: the same run, frame for frame.
  rm -rf build/run && mkdir -p build/run
  echo "no display: autoplay for 60 s of game time, offscreen (use xvfb-run scripts/run.sh for a window)"
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} build/salvo --autoplay --seed 1 \
    --seconds 60 --fixed-dt 0.0166667 --window 540x960 --data-dir build/run/data --log build/run/autoplay.log \
    --screenshot-at 3.2:build/run/menu.png --screenshot-at 7.6:build/run/battle-aim.png \
    --screenshot-at 20.5:build/run/win.png "$@" > /dev/null
  grep "autoplay: summary" build/run/autoplay.log || true
  echo "screenshots: build/run/menu.png build/run/battle-aim.png build/run/win.png"
  echo "log (one line per event): build/run/autoplay.log"
fi
