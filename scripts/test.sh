#!/usr/bin/env bash
# Builds and runs every test: a 60 s fuzz run of the save-file reader, every suite under
# ASan/UBSan (the sanitized tree is a debug build with the sanitizers, so the plain debug
# tree would only repeat it), the full level check (every story level, every character, the
# slack of every throw) with the level tools' suites (whole plays, several times faster in
# that release build than in a debug one), then the web build and its browser test (the
# WebAssembly libraries are built once and kept in ~/.cache/skyswing-web).
cd "$(dirname "$0")/.."
source scripts/lib/errors.sh
# npm, chromium and the web build's cache live under HOME; some runners leave it unset.
: "${HOME:=$(getent passwd "$(id -u)" | cut -d: -f6)}"
export HOME
scripts/deps.sh test
jobs=$(nproc)
echo "== fuzzing the save-file reader (60 s)" >&2
scripts/fuzz.sh 60 2>&1 | tail -n 20
echo "== asan build" >&2
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
echo "== asan tests" >&2
ctest --preset asan -j "$jobs"
echo "== the full level check and the level tools' suites (release build)" >&2
cmake --preset levels >/dev/null
cmake --build --preset levels -j "$jobs"
ctest --preset levels -j "$jobs"
echo "== web build and browser test" >&2
SKY_JOBS=$jobs scripts/web.sh build
scripts/web.sh check
