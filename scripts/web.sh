#!/usr/bin/env bash
# Builds the game for the browser into build-web/ (index.html, salvo.js, salvo.wasm, salvo.data, the
# packed assets the game starts with, and salvo-later.js + salvo-later.data, the music fetched after
# them) and serves it on this machine's network, so a phone on the same network can open
# http://<this machine>:8080/. --build-only stops after the build; --port N picks the port.
# Served compressed (scripts/web-serve.py): the sizes printed are the bytes sent.
set -euo pipefail
cd "$(dirname "$0")/.."

build_only=0
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --port) port="$2"; shift ;;
    *) echo "usage: scripts/web.sh [--build-only] [--port N]" >&2; exit 2 ;;
  esac
  shift
done

if ! command -v emcmake > /dev/null; then
  echo "web.sh: Emscripten is missing; scripts/install-deps.sh installs it" >&2
  exit 2
fi
# Debian's Emscripten runs its JavaScript tools on Debian's node modules (acorn), which a node
# installed from elsewhere does not look in by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DSALVO_BENCH=OFF > build-web.log 2>&1 ||
  { cat build-web.log; exit 1; }
cmake --build build-web -j "$jobs"
rm -f build-web.log

sizes() {
  local total=0
  python3 scripts/web-serve.py build-web --precompress
  for f in salvo.wasm salvo.data salvo.js index.html salvo-later.data salvo-later.js; do
    local n
    n=$(wc -c < "build-web/$f.gz")
    total=$((total + n))
    printf '  %-16s %9d bytes, %9d sent (gzip)\n' "$f" "$(wc -c < "build-web/$f")" "$n"
  done
  printf '  a first visit sends %d bytes of these\n' "$total"
}
echo "web build in build-web/:"
sizes
[ "$build_only" -eq 1 ] && exit 0

address=$(hostname -I 2>/dev/null | awk '{print $1}')
echo "serving build-web/ on port $port: http://localhost:$port/ here, http://${address:-<this machine>}:$port/ from a phone"
exec python3 scripts/web-serve.py build-web "$port"
