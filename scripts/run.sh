#!/usr/bin/env bash
# Builds the release game and runs it. Extra arguments go to skyswing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake --preset release -DSKY_BUILD_TESTS=OFF -DSKY_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release --target skyswing
if [ $# -eq 0 ]; then set -- --headless --seconds 10; fi
exec build/release/skyswing "$@"
