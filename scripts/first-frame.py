#!/usr/bin/env python3
"""Seconds from launching the program to its first frame on screen.

    scripts/first-frame.py [RUNS] [-- PROGRAM ARGS...]

Runs the release program RUNS times (default 5) off-screen (SDL_VIDEODRIVER=offscreen,
Mesa's software renderer) with `--frames 1` and a fresh data directory, and times the
moment its "first frame shown" line appears, counted from the launch. Prints each run and
the best one. Without PROGRAM ARGS it runs build/release/skyswing (the main menu).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time


def main():
    args = sys.argv[1:]
    runs = 5
    if args and args[0].isdigit():
        runs = int(args.pop(0))
    if args and args[0] == "--":
        args.pop(0)
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    program = args or [os.path.join(root, "build", "release", "skyswing")]
    env = dict(os.environ)
    env.setdefault("SDL_VIDEODRIVER", "offscreen")
    best = None
    for i in range(runs):
        data = tempfile.mkdtemp(prefix="first-frame-")
        try:
            start = time.monotonic()
            proc = subprocess.Popen(program + ["--frames", "1", "--data-dir", data],
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
            shown = None
            for line in proc.stdout:
                if shown is None and b"first frame shown" in line:
                    shown = time.monotonic() - start
            proc.wait()
        finally:
            shutil.rmtree(data, ignore_errors=True)
        if shown is None:
            print("run %d: no first frame (exit %d)" % (i + 1, proc.returncode))
            return 1
        print("run %d: first frame after %.3f s" % (i + 1, shown))
        best = shown if best is None else min(best, shown)
    print("best: %.3f s" % best)
    return 0


if __name__ == "__main__":
    sys.exit(main())
