#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format (the repo's .clang-format) makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${files[@]}" 2> /tmp/salvo-format.log; then
  grep -oE '^[^ :]+:[0-9]+:[0-9]+: (warning|error)' /tmp/salvo-format.log | cut -d: -f1 | sort -u | sed 's/^/needs clang-format: /'
  echo "run: clang-format -i <file>"
  exit 1
fi
echo "clang-format: ${#files[@]} files clean"
