#!/bin/bash
# A failed story level continued through a rewarded ad, headless, as a player's input script
# drives it: with --ad-fill 1 the ad is watched and the spider plays on; with --ad-fill 0
# the toast is shown, nothing is paid and the fail panel stays.
# Usage: continue-test.sh SKYSWING SAVETOOL LEVELS_DIR WORK_DIR
set -u
skyswing=$1 savetool=$2 levels=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work/levels"
# Level 1 plays the first level's street: any street where a spider left alone falls will do.
cp "$levels/level00.json" "$work/levels/level01.json"

failed=0
check() {  # check NAME SUMMARY PATTERN...
    local name=$1 summary=$2
    shift 2
    for p in "$@"; do
        if ! grep -q -- "$p" <<<"$summary"; then
            echo "FAIL $name: the summary has no $p"
            failed=1
        fi
    done
}
run() {  # run NAME FILL SCRIPT: prints the summary line
    local name=$1 fill=$2 script=$3
    mkdir -p "$work/$name"
    "$savetool" write "$here/fixtures/level1-tutorials-seen.json" "$work/$name/playerInfo.dat" >/dev/null ||
        { echo "FAIL $name: cannot write the save"; exit 1; }
    "$skyswing" --headless --scene 1 --level 1 --levels-dir "$work/levels" --data-dir "$work/$name" \
        --ad-fill "$fill" --input "$here/fixtures/$script" --frames 1800 >"$work/$name.out" 2>&1
    local rc=$?
    cat "$work/$name.out" >&2
    [ $rc -eq 0 ] || { echo "FAIL $name: exit code $rc"; failed=1; }
    tail -n 1 "$work/$name.out"
}

watched=$(run watched 1 continue-watched.input)
# One ad, watched and paid; the continue spent, the spider fell again later (failures 2).
check watched "$watched" '"rewardedShown":1,' '"rewardsEarned":1,' '"noAdToasts":0' '"failures":2,'
game=$(grep -o '"gameTime":[0-9.]*' <<<"$watched" | cut -d: -f2)
awk -v t="$game" 'BEGIN { exit !(t > 6.0) }' || { echo "FAIL watched: play did not go on ($game s)"; failed=1; }

nofill=$(run nofill 0 continue-no-fill.input)
# No ad shown, nothing paid, the toast once; game time stood still under the panel.
check nofill "$nofill" '"rewardedShown":0,' '"rewardsEarned":0,' '"noAdToasts":1' '"failures":1,' \
    '"panel":"LevelFail"' '"gameTime":6.25'

[ $failed -eq 0 ] && echo "both continues behave"
exit $failed
