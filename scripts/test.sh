#!/usr/bin/env bash
# Checks the formatting, then builds and runs every test: a normal build, an AddressSanitizer +
# UndefinedBehaviorSanitizer build, and the threaded engine tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
echo "== format"
find engine cli settings ui bench tests python \( -name '*.cpp' -o -name '*.h' -o -name '*.inl' \) -print0 |
  xargs -0 clang-format --dry-run --Werror
for preset in default asan tsan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
