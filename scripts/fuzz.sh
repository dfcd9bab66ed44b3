#!/usr/bin/env bash
# Builds the save-file reader's fuzz target (libFuzzer, ASan, UBSan, with clang) and runs it
# for a bounded time, seeded with real save files. Fails on any crash, leak, timeout or
# out-of-memory; the input that caused it is left in build/fuzz/ as crash-*, leak-*, ...
# Usage: scripts/fuzz.sh [SECONDS]   (default 60)
cd "$(dirname "$0")/.."
source scripts/lib/errors.sh
scripts/deps.sh test
seconds="${1:-60}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j 4
# New inputs go to a scratch corpus; the committed seeds are only read.
work=build/fuzz/corpus
mkdir -p "$work"
build/fuzz/fuzz_save -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -malloc_limit_mb=256 -max_len=65536 -print_final_stats=1 -artifact_prefix=build/fuzz/ \
  "$work" tests/core/fixtures fuzz/corpus
