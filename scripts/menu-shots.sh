#!/bin/sh
# Takes the menu's pictures in docs/ (named in docs/menu.md) from a debug build, off-screen:
# a player at level 13 with 180 coins, a few stars, the ghost hero and two boosters.
#   scripts/menu-shots.sh [BUILD_DIR]   (default build/debug)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/debug}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/base"
"$build/savetool" write "$root/tests/menu/scripts/shots.json" "$work/base/playerInfo.dat"
# The first start records its moment (and tries level 13, which may not be written yet).
"$build/skyswing" --headless --frames 2 --data-dir "$work/base" >/dev/null

shot() {  # NAME SECONDS SCRIPT-LINE...
  name=$1 seconds=$2
  shift 2
  rm -rf "$work/run"
  cp -r "$work/base" "$work/run"
  printf '%s\n' "$@" >"$work/$name.txt"
  SDL_VIDEODRIVER=offscreen "$build/skyswing" --data-dir "$work/run" --input "$work/$name.txt" \
    --seconds "$seconds" --screenshot "$root/docs/menu-$name.png" >/dev/null 2>&1
  echo "docs/menu-$name.png"
}

shot home 1.5 "1.4 expect panel Home"
shot cities 1.8 "1.2 tap Menu/Home/Play"
shot carousel 2.0 "1.2 tap Menu/Home/Play" "1.3 tap Menu/Cities/Go" "1.4 tap Menu/Carousel1/Left"
shot missing-level 2.0 "1.2 tap Menu/Home/Play" "1.3 tap Menu/Cities/Go" \
  "1.4 tap Menu/Carousel1/Play"
shot shop-powers 2.2 "1.2 tap Menu/Home/ShopButton" "1.4 tap Menu/Shop/Box/Powers/Plus1" \
  "1.5 tap Menu/Shop/Box/Powers/Plus1" "1.6 tap Menu/Shop/Box/Powers/Plus0"
shot shop-heroes 2.0 "1.2 tap Menu/Home/ShopButton" "1.4 tap Menu/Shop/Box/HeroesTab"
shot shop-outfits 2.0 "1.2 tap Menu/Home/ShopButton" "1.4 tap Menu/Shop/Box/OutfitsTab"
shot shop-outfit-sure 2.1 "1.2 tap Menu/Home/ShopButton" "1.4 tap Menu/Shop/Box/OutfitsTab" \
  "1.5 tap Menu/Shop/Box/Outfits/PoliceOutfits/Grid/Outfit2"
shot shop-boosters 2.0 "1.2 tap Menu/Home/ShopButton" "1.4 tap Menu/Shop/Box/BoostersTab"
