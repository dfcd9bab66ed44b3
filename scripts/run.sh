#!/usr/bin/env bash
# Builds the release game and runs it. Extra arguments go to skyswing.
cd "$(dirname "$0")/.."
source scripts/lib/errors.sh
scripts/deps.sh build
cmake --preset release -DSKY_BUILD_TESTS=OFF -DSKY_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release --target skyswing
if [ $# -eq 0 ]; then
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    set -- --sandbox
  else
    echo "No display: running the sandbox headless for 10 s of game time instead of in a window." >&2
    set -- --headless --sandbox --autoswing --seconds 10
  fi
fi
exec build/release/skyswing "$@"
