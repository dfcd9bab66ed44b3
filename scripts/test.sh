#!/usr/bin/env bash
# Builds and runs every test: every suite under ASan/UBSan (the sanitized tree is a debug
# build with the sanitizers, so the plain debug tree would only repeat it), the full level
# check (every story level, every character, the slack of every throw) with the level tools'
# suites (whole plays, several times faster in that release build than in a debug one), a
# 60 s fuzz run of the save-file reader, and the web build with its browser test (the
# WebAssembly libraries are built once and kept in ~/.cache/skyswing-web).
# The full check is most of the run's CPU, so its release tree is built first and the check
# runs from then on at the lowest priority, beside everything else: the sanitized build and
# suites, the fuzz run and the web stage take the cores they need and the check takes every
# moment they leave (a link, a lone long compile or test, the browser test's waits), instead
# of the cores idling through them before the check has begun. Its report comes last.
cd "$(dirname "$0")/.."
source scripts/lib/errors.sh
# npm, chromium and the web build's cache live under HOME; some runners leave it unset.
: "${HOME:=$(getent passwd "$(id -u)" | cut -d: -f6)}"
export HOME
scripts/deps.sh test
jobs=$(nproc)
echo "== the release build of the full level check and the level tools' suites" >&2
cmake --preset levels >/dev/null
cmake --build --preset levels -j "$jobs"
# The check runs in a process group of its own (job control on for that one command), so that
# a stop of this script stops all its plays; not in a session of its own (setsid), which Linux
# would schedule as a group beside this script's whatever its priority.
# Only the check itself runs starved like this (its time limit is two hours): each case of the
# level tools' suites has five minutes, which the builds beside it could take, so those run
# in the foreground.
check_log=build/levels/check.log
all_levels='^levelcheck\.all_levels$'
set -m
nice -n 19 ctest --preset levels -j "$jobs" -R "$all_levels" >"$check_log" 2>&1 &
check=$!
set +m
trap 'kill -- -"$check" 2>/dev/null || true' EXIT
trap 'exit 130' INT TERM
echo "== the level tools' suites (release build), beside the full check" >&2
ctest --preset levels -j "$jobs" -E "$all_levels"
echo "== asan build, beside the full check" >&2
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
echo "== asan tests, beside the full check" >&2
ctest --preset asan -j "$jobs"
echo "== fuzzing the save-file reader (60 s), beside the full check" >&2
scripts/fuzz.sh 60 2>&1 | tail -n 20
echo "== web build and browser test, beside the full check" >&2
SKY_JOBS=$jobs scripts/web.sh build
scripts/web.sh check
echo "== the full level check's report" >&2
check_rc=0
wait "$check" || check_rc=$?
trap - EXIT
cat "$check_log"
if [ "$check_rc" -ne 0 ]; then
  echo "test.sh: the full level check failed (exit $check_rc)" >&2
  exit "$check_rc"
fi
