#!/bin/sh
# Plays an input script on the menu from a data directory of its own, then checks the save
# file it left and the run's summary line.
#
#   run-menu-script.sh GAME SAVETOOL DIR [--save JSON] [--set KEY=VALUE]... [--first-launch]
#                      [GAME-OPTION]... -- CHECK...
#
# --save starts from that save (savetool's JSON form), --set changes one member of it first,
# --first-launch lets the game make its very first start on DIR beforehand. Any other option
# goes to the game. A CHECK is a line the save's JSON must hold, such as '"coins": 13,', or
# summary:TEXT, which the summary line must hold.
set -eu
game=$1 savetool=$2 dir=$3
shift 3
save="" sets="" first=0 args=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  case $1 in
    --save) save=$2; shift 2 ;;
    --set) sets="$sets $2"; shift 2 ;;
    --first-launch) first=1; shift ;;
    *) args="$args $1"; shift ;;
  esac
done
[ $# -gt 0 ] && shift
rm -rf "$dir"
mkdir -p "$dir"
if [ -n "$save" ]; then
  cp "$save" "$dir/start.json"
  for kv in $sets; do
    key=${kv%%=*} value=${kv#*=}
    sed -i -E "s/^(  \"$key\": )[^,]*(,?)\$/\\1$value\\2/" "$dir/start.json"
  done
  "$savetool" write "$dir/start.json" "$dir/playerInfo.dat"
fi
if [ $first -eq 1 ]; then
  "$game" --headless --frames 2 --data-dir "$dir" >/dev/null
fi
# shellcheck disable=SC2086
summary=$("$game" --headless --data-dir "$dir" $args)
echo "$summary"
shown=$("$savetool" show "$dir/playerInfo.dat")
bad=0
for check in "$@"; do
  case $check in
    summary:*)
      want=${check#summary:}
      echo "$summary" | grep -qF -- "$want" || { echo "the summary lacks $want"; bad=1; } ;;
    *)
      echo "$shown" | grep -qF -- "$check" || { echo "the save lacks $check"; bad=1; } ;;
  esac
done
if [ $bad -ne 0 ]; then
  echo "$shown"
  exit 1
fi
