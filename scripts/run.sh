#!/usr/bin/env bash
# Builds the game and runs it: in a window when there is a display, else headless for 10 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target salvo
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}${SDL_VIDEODRIVER:-}" ]; then
  exec build/salvo "$@"
else
  echo "no display: running headless for 10 s (use xvfb-run scripts/run.sh for a window)"
  exec build/salvo --headless --seconds 10 "$@"
fi
