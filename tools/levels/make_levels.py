#!/usr/bin/env python3
"""Writes the story levels 0 to 2 into assets/levels from the plans below.

The files are the source of truth the game reads; this script is how they were laid out,
kept so that a level can be re-planned and written again (python3 tools/levels/make_levels.py).
Each plan gives the street's length, its ceilings (building heights), the open stretches where
neither side has a building, and the things placed along the way. The same plan always writes
the same file.
"""
import json
import os
import random
import sys

PATH_Y = 21.0  # where a swinging spider mostly travels


def rows(rng, length, heights, depths, gaps, open_stretches, rows_from=-20.0):
    """Both sides' buildings, from rows_from to past the finish; no building starts inside an
    open stretch (z0, z1) on either side."""
    sides = {}
    for side in ("left", "right"):
        out, z = [], rows_from
        while z < length + 60.0:
            depth = rng.uniform(*depths)
            gap = rng.uniform(*gaps)
            start = z + gap
            for z0, z1 in open_stretches:
                if start < z1 and start + depth > z0:
                    if z0 - start >= 8.0:
                        depth = z0 - start  # ends where the stretch begins
                    else:
                        start = z1 + rng.uniform(0.0, 1.0)
            out.append({"z": round(start, 1), "width": round(rng.uniform(8.0, 14.0), 1),
                        "depth": round(depth, 1), "height": round(rng.uniform(*heights), 1)})
            z = start + depth
        sides[side] = out
    return sides


def arc(z, length=30.0, y=PATH_Y, bend=-3.0, count=6, x=0.0):
    return {"from": [x, y, round(z, 1)], "to": [x, y, round(z + length, 1)], "bend": bend,
            "count": count}


def level0(rng):
    # Teaches: low, even ceilings; the first stretch without a hazard; coins along the arc of
    # the swing; two open stretches to carry across; a coil spring before the only hazard,
    # a slow saw late in the street.
    length = 1500.0
    open_stretches = [(640.0, 652.0), (1010.0, 1022.0)]
    level = {"city": 0, "start": {"z": 0, "y": 22}, "finish": {"z": length}}
    level.update(rows(rng, length, (34.0, 42.0), (22.0, 40.0), (1.0, 4.0), open_stretches))
    level["coinArcs"] = [arc(z) for z in range(40, 1460, 70)]
    level["coinRows"] = [{"from": [0, 19, 642], "to": [0, 17, 654], "count": 4},
                         {"from": [0, 19, 1012], "to": [0, 17, 1026], "count": 4}]
    level["tutorials"] = [{"z": 30}, {"z": 200}, {"z": 640}]
    level["coilSprings"] = [{"at": [0, PATH_Y, 1150]}]
    level["hazards"] = [{"kind": "saw", "at": [0, 34, 1250], "size": 2.0, "travel": [0, 3, 0],
                         "period": 4.0}]
    return level


def level1(rng):
    # Hazards above and below the path, a breaker stretch, a fly capsule and question marks.
    length = 1900.0
    open_stretches = [(520.0, 536.0), (1180.0, 1196.0)]
    level = {"city": 0, "start": {"z": 0, "y": 22}, "finish": {"z": length}}
    level.update(rows(rng, length, (38.0, 60.0), (16.0, 34.0), (2.0, 6.0), open_stretches))
    level["coinArcs"] = [arc(z, bend=rng.choice([-3.0, -4.0, 2.0])) for z in range(40, 1860, 80)]
    level["coilSprings"] = [{"at": [0, PATH_Y, 300]}, {"at": [0, PATH_Y, 1100]}]
    level["questionMarks"] = [{"at": [0, PATH_Y, 700]}, {"at": [0, PATH_Y, 1450]}]
    level["flyCapsules"] = [{"at": [0, PATH_Y, 880]}]
    level["breakers"] = [{"from": 400, "to": 425}]
    level["hazards"] = [
        {"kind": "spikeBar", "at": [0, 33, 260], "size": 1.5},
        {"kind": "mine", "at": [3.5, 24, 610], "size": 1.2, "travel": [2.5, 0, 0], "period": 5},
        {"kind": "saw", "at": [0, 35, 1000], "size": 2.2, "travel": [0, 3, 0], "period": 3.5},
        {"kind": "spikeBar", "at": [0, 8, 1188], "size": 1.5},
        {"kind": "mine", "at": [-3.5, 26, 1600], "size": 1.3},
    ]
    return level


def level2(rng):
    # Taller and more uneven ceilings, two breaker stretches, more and moving hazards.
    length = 2300.0
    open_stretches = [(430.0, 446.0), (980.0, 998.0), (1720.0, 1738.0)]
    level = {"city": 0, "start": {"z": 0, "y": 22}, "finish": {"z": length}}
    level.update(rows(rng, length, (36.0, 75.0), (14.0, 30.0), (2.0, 7.0), open_stretches))
    level["coinArcs"] = [arc(z, bend=rng.choice([-4.0, -2.0, 3.0]), count=7)
                         for z in range(40, 2260, 75)]
    level["coilSprings"] = [{"at": [0, PATH_Y, 250]}, {"at": [0, PATH_Y, 900]},
                            {"at": [0, PATH_Y, 1650]}]
    level["questionMarks"] = [{"at": [0, PATH_Y, 560]}, {"at": [0, PATH_Y, 1300]},
                              {"at": [0, PATH_Y, 2050]}]
    level["flyCapsules"] = [{"at": [0, PATH_Y, 1100]}]
    level["breakers"] = [{"from": 700, "to": 728}, {"from": 1500, "to": 1530}]
    level["hazards"] = [
        {"kind": "spikeBar", "at": [0, 34, 330], "size": 1.5},
        {"kind": "saw", "at": [0, 35, 620], "size": 2.2, "travel": [0, 3.5, 0], "period": 3},
        {"kind": "mine", "at": [3.5, 24, 840], "size": 1.3, "travel": [2.0, 0, 0], "period": 4},
        {"kind": "spikeBar", "at": [0, 8, 990], "size": 1.5},
        {"kind": "saw", "at": [-3.5, 24, 1380], "size": 2.0, "travel": [0, 4, 0], "period": 2.5},
        {"kind": "mine", "at": [3.5, 26, 1800], "size": 1.3},
        {"kind": "spikeBar", "at": [0, 34, 2150], "size": 1.5},
    ]
    return level


PLANS = [(level0, 100), (level1, 101), (level2, 102)]


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "levels")
    os.makedirs(root, exist_ok=True)
    for index, (plan, seed) in enumerate(PLANS):
        level = plan(random.Random(seed))
        path = os.path.join(root, "level%02d.json" % index)
        with open(path, "w") as f:
            json.dump(level, f, indent=1)
            f.write("\n")
        print("wrote", os.path.relpath(path), file=sys.stderr)


if __name__ == "__main__":
    main()
