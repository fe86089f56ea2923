#!/usr/bin/env bash
# Sanitizer soak: builds the game with AddressSanitizer + UndefinedBehaviorSanitizer and lets autoplay
# play 31 battles headless from a new player's record (stages 1 to 30, then the first drawn past
# them), failing on any sanitizer report (leaks included), a non-zero exit, or a run that did not
# end every battle it was asked to. Usage: scripts/soak-asan.sh [build-dir] [stages]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}
stages=${2:-31}
jobs=${SOAK_JOBS:-$(nproc)}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSALVO_SANITIZE=ON -DSALVO_BENCH=OFF > /dev/null
cmake --build "$build" -j "$jobs" --target salvo

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
start=$(date +%s)
status=0
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:log_path="$out/asan" \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path="$out/ubsan" \
  "$build/salvo" --headless --autoplay --autoplay-stages "$stages" --seed 1 --seconds 100000 \
  --data-dir "$out/data" --log "$out/run.log" > "$out/stdout" 2>&1 || status=$?
elapsed=$(( $(date +%s) - start ))

grep "autoplay: summary" "$out/run.log" || true
if ls "$out"/asan* "$out"/ubsan* > /dev/null 2>&1; then
  echo "soak: sanitizer report(s):"
  cat "$out"/asan* "$out"/ubsan* 2> /dev/null | head -100
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "soak: salvo exited with $status"
  tail -20 "$out/stdout"
  exit 1
fi
ended=$(grep -cE "autoplay: stage [0-9]+ (won|lost)" "$out/run.log" || true)
levels=$(grep -oE "autoplay: stage [0-9]+ started" "$out/run.log" | sort -u | wc -l)
if [ "$ended" -lt "$stages" ]; then
  echo "soak: only $ended of $stages battles ended"
  exit 1
fi
echo "soak: $ended battles ($levels different levels) under ASan+UBSan in ${elapsed} s, no report"
