#!/usr/bin/env bash
# Installs the Debian packages a task needs: as root with apt-get, otherwise it prints
# the exact command to run and fails.  Usage: scripts/deps.sh build|test|web|web-test
source "$(dirname "$0")/lib/errors.sh"

build_pkgs=(cmake ninja-build g++ lld pkg-config libsdl2-dev libsdl2-mixer-dev libbullet-dev libglm-dev
  nlohmann-json3-dev libstb-dev libgles-dev libegl-dev libgl1-mesa-dri fonts-dejavu-core)
test_pkgs=("${build_pkgs[@]}" libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  xvfb xauth mono-mcs mono-runtime libmono-system-runtime-serialization4.0-cil sox chromium)
# The web build (scripts/web.sh): Emscripten, apt-get source's unpacker, Debian's header-only
# libraries and fonts; the browser test adds chromium and node's package manager.
web_pkgs=(emscripten dpkg-dev xz-utils cmake ninja-build pkg-config libglm-dev nlohmann-json3-dev
  libstb-dev fonts-dejavu-core python3)
web_test_pkgs=(chromium nodejs npm)

case "${1:-}" in
  build) want=("${build_pkgs[@]}") ;;
  test) want=("${test_pkgs[@]}") ;;
  web) want=("${web_pkgs[@]}") ;;
  web-test) want=("${web_test_pkgs[@]}") ;;
  *) echo "usage: scripts/deps.sh build|test|web|web-test" >&2; exit 2 ;;
esac

missing=()
for p in "${want[@]}"; do
  # Some nodejs builds bring their own npm, which Debian's npm package would conflict with.
  if [ "$p" = npm ] && command -v npm >/dev/null; then continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages. Run this, then try again:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
