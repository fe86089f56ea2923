#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, the asset check, the sanitizer build
# (AddressSanitizer + UndefinedBehaviorSanitizer) and short fuzzing runs of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

jobs=$(nproc)
# Render and audio tests need no display or sound card: SDL draws offscreen and mixes to nothing.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

echo "== format"
bash scripts/check-format.sh

echo "== build (release with debug info, warnings are errors)"
# The benchmarks are built once, by the clang build below.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSALVO_WERROR=ON -DSALVO_BENCH=OFF
cmake --build build -j "$jobs"
echo "== tests"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

# The browser build and its test in headless Chromium, where both are installed (install-deps does).
if command -v emcmake > /dev/null && [ -x /usr/bin/chromium ] && [ -d tests/web/node_modules/playwright-core ]; then
  echo "== web build and browser test"
  ./scripts/web.sh --build-only
  (cd tests/web && node --test browser.test.mjs)
else
  echo "== web build and browser test SKIPPED: needs emcmake, /usr/bin/chromium and tests/web/node_modules (scripts/install-deps.sh)"
fi

if [ -x build/salvo-check-assets ]; then
  echo "== asset check"
  build/salvo-check-assets assets
fi

echo "== sanitizer build and tests"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSALVO_SANITIZE=ON -DSALVO_BENCH=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900

if [ -f fuzz/CMakeLists.txt ]; then
  # About 2.5 minutes of fuzzing on any machine: 60 s for templates, 15 s for each other target.
  echo "== fuzzing: templates 60 s, fonts, OBJ, PNG, saved record, animations, materials, replays 15 s each"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSALVO_FUZZ=ON -DSALVO_BENCH=ON -DSALVO_WERROR=ON
  # The same clang folder builds everything once, warnings as errors (libraries, game, binary, tools
  # test binaries and benchmarks; not run): a second compiler's warnings for the price of one more build.
  echo "== clang build of every target, warnings are errors"
  cmake --build build-fuzz -j "$jobs"
  fuzz_targets="templates fonts obj png saved_record anim material replay"
  cmake --build build-fuzz -j "$jobs" --target $(for t in $fuzz_targets; do printf 'fuzz_%s ' "$t"; done)
  for t in $fuzz_targets; do
    seconds=15
    [ "$t" = templates ] && seconds=60
    mkdir -p "build-fuzz/corpus/$t"
    build-fuzz/fuzz/fuzz_$t -max_total_time=$seconds -timeout=10 -rss_limit_mb=2048 -artifact_prefix="build-fuzz/$t-" \
      "build-fuzz/corpus/$t" "fuzz/corpus/$t"
  done
fi
echo "== all tests passed"
