#!/usr/bin/env bash
# Builds and starts the desktop program (the benchmark until the program exists).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
if [ -x build/ui/dodeko ]; then
  exec build/ui/dodeko "$@"
fi
exec build/bench/dodeko-bench "$@"
