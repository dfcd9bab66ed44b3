#!/usr/bin/env bash
# The web build. WebAssembly builds of Debian's SDL2, SDL2_mixer and Bullet, made from
# Debian's own source packages (apt-get source) and kept in a cache folder outside the
# repository, keyed by the package versions; then the game as a page of our own in build-web/
# (index.html, the app manifest and its icons, the offline service worker, and skyswing.js,
# .wasm and .data under names carrying their content's hash, each with a gzip and a brotli
# copy) that any static file server serves; `serve` sends the packed copies and cache headers.
# Nothing comes from anywhere but Debian's archive (and npm, for the browser test's driver).
#
# Usage: scripts/web.sh [build]              builds the page (the default)
#        scripts/web.sh serve [--lan] [PORT] builds it and serves it on 127.0.0.1:PORT (8000);
#                                            --lan serves it on every address, for a phone
#        scripts/web.sh test                 builds it and runs the browser test
#        scripts/web.sh check                runs the browser test on the page as built
#        scripts/web.sh trace [RUNS]         a performance trace of the built page's start:
#                                            its long tasks and what each was
#        scripts/web.sh lighthouse           Lighthouse (phone profile) on the built page,
#                                            served as `serve` serves it; reports in build/web/
#        scripts/web.sh libs                 only builds (or finds) the cached libraries
#        scripts/web.sh deb-src [APT_DIR]    only adds the deb-src entry (to APT_DIR, /etc/apt)
# Environment: SKY_WEB_CACHE (default ${XDG_CACHE_HOME:-$HOME/.cache}/skyswing-web),
#              SKY_WEB_PAGE_DIR (default build-web), SKY_JOBS (default the cores, at most 4).
cd "$(dirname "$0")/.."
source scripts/lib/errors.sh
root=$PWD

cache=${SKY_WEB_CACHE:-${XDG_CACHE_HOME:-${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}/.cache}/skyswing-web}
cores=$(nproc)
jobs=${SKY_JOBS:-$((cores < 4 ? cores : 4))}
page_dir=${SKY_WEB_PAGE_DIR:-$root/build-web}
# Bump when the way the libraries are built changes, so that old caches are not reused.
recipe=1
export NODE_PATH=/usr/share/nodejs

log() { echo "== $*" >&2; }

# Debian's source packages need a deb-src entry. One is made from the configured "deb" entries
# of Debian's archive in APT_DIR, in both the one-line and the deb822 form (a fresh Debian 12
# has only debian.sources).
deb_src_entries() { # APT_DIR
  local dir=$1 f
  local deb822=() oneline=()
  for f in "$dir"/sources.list.d/*.sources; do
    if [ -f "$f" ]; then deb822+=("$f"); fi
  done
  for f in "$dir/sources.list" "$dir"/sources.list.d/*.list; do
    if [ -f "$f" ]; then oneline+=("$f"); fi
  done
  if [ ${#deb822[@]} -gt 0 ]; then
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*deb/ && /debian\.org/ && !/(^|\n)Types:[^\n]*deb-src/ {
           sub(/Types:[^\n]*/, "Types: deb-src"); print }' "${deb822[@]}"
  fi
  if [ ${#oneline[@]} -gt 0 ]; then
    sed -n -E 's/^deb (.*debian\.org.*)$/deb-src \1/p' "${oneline[@]}"
  fi
}

# Adds a deb-src entry to APT_DIR (default /etc/apt; the tests pass a folder of their own)
# unless one is there already, and refreshes the machine's apt lists when it is /etc/apt.
ensure_deb_src() { # [APT_DIR]
  local dir=${1:-/etc/apt}
  local entry=$dir/sources.list.d/skyswing-deb-src.sources text
  if [ "$dir" = /etc/apt ] && apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:'; then return 0; fi
  if grep -rqsE '^(deb-src[[:space:]]|Types:.*deb-src)' "$dir/sources.list" "$dir/sources.list.d"; then
    log "a deb-src entry is already in $dir"
  else
    text=$(deb_src_entries "$dir")
    if [ -z "$text" ]; then
      echo "No Debian archive entry found in $dir to make a deb-src entry from." >&2
      exit 1
    fi
    if [ ! -w "$dir/sources.list.d" ]; then
      echo "Debian's source packages are not reachable (no deb-src entry). Run this, then try again:" >&2
      echo "  sudo tee $entry <<'END' && sudo apt-get update" >&2
      echo "$text" >&2
      echo "END" >&2
      exit 1
    fi
    log "adding $entry"
    printf '%s\n' "$text" >"$entry"
  fi
  if [ "$dir" = /etc/apt ]; then apt-get update -qq; fi
}

# The newest version of a source package in the archive.
src_version() {
  apt-cache showsrc --only-source "$1" | awk '/^Version:/ { print $2 }' | sort -V | tail -n 1
}

emcmake_build() { # SOURCE BUILD PREFIX [cmake options...]
  local src=$1 build=$2 prefix=$3
  shift 3
  emcmake cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    "$@" >"$build.configure.log" 2>&1 || { tail -n 30 "$build.configure.log" >&2; return 1; }
  cmake --build "$build" -j "$jobs" >"$build.build.log" 2>&1 || { tail -n 30 "$build.build.log" >&2; return 1; }
  cmake --install "$build" >"$build.install.log" 2>&1 || { tail -n 30 "$build.install.log" >&2; return 1; }
}

# Builds the libraries into WORK/prefix.
build_libs() { # WORK
  local work=$1 prefix=$1/prefix
  mkdir -p "$work/src" "$prefix/lib/pkgconfig" "$prefix/include"
  log "fetching Debian's sources: libsdl2 $v_sdl, libsdl2-mixer $v_mixer, bullet $v_bullet"
  (cd "$work/src" && apt-get source -qq "libsdl2=$v_sdl" "libsdl2-mixer=$v_mixer" "bullet=$v_bullet" \
    >../fetch.log 2>&1) || { tail -n 20 "$work/fetch.log" >&2; return 1; }
  local sdl mixer bullet
  sdl=$(find "$work/src" -maxdepth 1 -type d -name 'libsdl2-[0-9]*')
  mixer=$(find "$work/src" -maxdepth 1 -type d -name 'libsdl2-mixer-[0-9]*')
  bullet=$(find "$work/src" -maxdepth 1 -type d -name 'bullet-[0-9]*')

  log "building SDL2 for WebAssembly (the slow part: its configure checks run emcc ~300 times)"
  emcmake_build "$sdl" "$work/b-sdl2" "$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF

  log "building SDL2_mixer (WAVE and Ogg Vorbis through its own stb_vorbis; no other codecs)"
  emcmake_build "$mixer" "$work/b-mixer" "$prefix" -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON

  log "building Bullet (single precision; dynamics, collision, soft bodies, linear math)"
  emcmake_build "$bullet" "$work/b-bullet" "$prefix" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DBUILD_ENET=OFF \
    -DBUILD_CLSOCKET=OFF -DUSE_GLUT=OFF -DBUILD_EGL=OFF -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF \
    -DCMAKE_CXX_FLAGS=-fwasm-exceptions

  # Header-only libraries: Debian's headers as they are, linked in so that the prefix is the
  # only include root (the host's /usr/include must never be searched).
  ln -s /usr/include/glm "$prefix/include/glm"
  ln -s /usr/include/nlohmann "$prefix/include/nlohmann"
  ln -s /usr/include/stb "$prefix/include/stb"

  log "building stb's implementations from Debian's headers"
  local name macro objs=()
  mkdir -p "$work/b-stb"
  for pair in truetype:STB_TRUETYPE image:STB_IMAGE image_write:STB_IMAGE_WRITE \
    image_resize:STB_IMAGE_RESIZE rect_pack:STB_RECT_PACK perlin:STB_PERLIN ds:STB_DS sprintf:STB_SPRINTF; do
    name=${pair%%:*} macro=${pair#*:}
    printf '#define %s_IMPLEMENTATION\n#include <stb_%s.h>\n' "$macro" "$name" >"$work/b-stb/stb_$name.c"
    emcc -O2 -I"$prefix/include/stb" -c "$work/b-stb/stb_$name.c" -o "$work/b-stb/stb_$name.o"
    objs+=("$work/b-stb/stb_$name.o")
  done
  emar rcs "$prefix/lib/libstb.a" "${objs[@]}"

  # Package files in the desktop's names, so the same find_package / pkg_check_modules calls
  # find the WebAssembly builds. GL ES is Emscripten's own (WebGL 2): nothing to link.
  cat >"$prefix/lib/pkgconfig/stb.pc" <<END
prefix=$prefix
Name: stb
Description: Debian's stb headers with their implementations built for WebAssembly
Version: 0.0
Libs: -L\${prefix}/lib -lstb
Cflags: -I\${prefix}/include/stb
END
  for gl in glesv2 egl; do
    printf 'Name: %s\nDescription: Emscripten WebGL 2\nVersion: 3.0\nLibs:\nCflags:\n' "$gl" \
      >"$prefix/lib/pkgconfig/$gl.pc"
  done
  local glm_version json_version
  glm_version=$(dpkg-query -W -f='${Version}' libglm-dev | sed -E 's/^([0-9.]+).*/\1/')
  json_version=$(dpkg-query -W -f='${Version}' nlohmann-json3-dev | sed -E 's/^([0-9.]+).*/\1/')
  write_header_package glm glm::glm "$glm_version" "$prefix"
  write_header_package nlohmann_json nlohmann_json::nlohmann_json "$json_version" "$prefix"
  cat >"$prefix/VERSIONS" <<END
emscripten $v_em
libsdl2 $v_sdl
libsdl2-mixer $v_mixer
bullet $v_bullet
libglm-dev $glm_version
nlohmann-json3-dev $json_version
END
}

write_header_package() { # NAME TARGET VERSION PREFIX
  local dir=$4/lib/cmake/$1
  mkdir -p "$dir"
  cat >"$dir/$1Config.cmake" <<END
# Debian's $1 headers, for the WebAssembly build (written by scripts/web.sh).
if(NOT TARGET $2)
  add_library($2 INTERFACE IMPORTED)
  set_target_properties($2 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "$4/include")
endif()
END
  cat >"$dir/$1ConfigVersion.cmake" <<END
set(PACKAGE_VERSION "$3")
if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)
  set(PACKAGE_VERSION_COMPATIBLE FALSE)
else()
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
  if(PACKAGE_FIND_VERSION STREQUAL PACKAGE_VERSION)
    set(PACKAGE_VERSION_EXACT TRUE)
  endif()
endif()
END
}

# Finds the cached libraries for these package versions, building them first if need be.
libs() {
  ensure_deb_src
  v_em=$(dpkg-query -W -f='${Version}' emscripten)
  v_sdl=$(src_version libsdl2)
  v_mixer=$(src_version libsdl2-mixer)
  v_bullet=$(src_version bullet)
  local v_headers key
  v_headers=$(dpkg-query -W -f='${Version}-' libglm-dev nlohmann-json3-dev libstb-dev)
  key=$(echo "em$v_em-sdl2_$v_sdl-mixer_$v_mixer-bullet_$v_bullet-hdr_${v_headers%-}-r$recipe" | tr '~+:' '___')
  prefix=$cache/$key/prefix
  mkdir -p "$cache"
  exec 9>"$cache/.lock"
  flock 9
  if [ ! -f "$cache/$key/complete" ]; then
    # Built where it stays (the package files hold absolute paths); a build that was cut
    # short has no "complete" mark and starts again from nothing.
    log "building the WebAssembly libraries into $cache/$key (once; later builds reuse them)"
    local started=$SECONDS
    rm -rf "${cache:?}/$key"
    mkdir -p "$cache/$key"
    if ! build_libs "$cache/$key"; then
      echo "Building the WebAssembly libraries failed; logs are in $cache/$key" >&2
      exit 1
    fi
    rm -rf "$cache/$key/src" "$cache/$key"/b-*/
    date -u +%FT%TZ >"$cache/$key/complete"
    log "libraries built in $((SECONDS - started)) s"
  fi
  ln -sfn "$key/prefix" "$cache/latest"
  flock -u 9
}

build() {
  scripts/deps.sh web
  libs
  log "building the page into build-web/"
  cmake --preset web -DSKY_WEB_PREFIX="$prefix" -DSKY_WEB_PAGE_DIR="$page_dir" >/dev/null
  cmake --build --preset web -j "$jobs"
}

check() {
  scripts/deps.sh web-test
  need_page
  local t=tests/web
  npm_install "$t"
  # The screenshots stay in the build folder; docs/web-landscape.png and docs/web-upright.png
  # are copies of a pair.
  node "$t/browser-test.mjs" --page "$page_dir" --server "$root/scripts/lib/web-server.py" --screenshot "$root/build/web/landscape.png" \
    --upright "$root/build/web/upright.png"
}

# The browser driver's packages (npm ci in DIR, once per lock file).
npm_install() { # DIR
  local t=$1
  if [ ! -f "$t/node_modules/.package-lock.json" ] || ! cmp -s "$t/package-lock.json" "$t/node_modules/.skyswing-lock"; then
    log "installing the packages of $t (npm ci)"
    (cd "$t" && npm ci --no-audit --no-fund --loglevel=error && cp package-lock.json node_modules/.skyswing-lock)
  fi
}

need_page() {
  [ -f "$page_dir/index.html" ] && [ -f "$page_dir/sw.js" ] ||
    { echo "There is no web build in build-web/: run scripts/web.sh build first." >&2; exit 1; }
}

trace() { # [RUNS]
  scripts/deps.sh web-test
  need_page
  npm_install tests/web
  node tests/web/trace-startup.mjs --page "$page_dir" --server "$root/scripts/lib/web-server.py" --runs "${1:-1}"
}

# Lighthouse's default (phone) profile on the page as `serve` serves it, in Debian's chromium
# with the browser test's software WebGL; prints the scores and the total blocking time.
lighthouse() {
  scripts/deps.sh web-test
  need_page
  local t=tests/web/lighthouse out=$root/build/web port
  npm_install "$t"
  mkdir -p "$out"
  SKY_WEB_QUIET=1 python3 scripts/lib/web-server.py --bind 127.0.0.1 --port 0 "$page_dir" >"$out/lighthouse-server.txt" &
  lighthouse_server=$!
  # Stops the server however this ends.
  trap 'kill "$lighthouse_server" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do
    if grep -q '^serving ' "$out/lighthouse-server.txt"; then break; fi
    sleep 0.1
  done
  port=$(sed -n -E 's#^serving http://[^:]+:([0-9]+)/.*#\1#p' "$out/lighthouse-server.txt")
  [ -n "$port" ] || { echo "the page's server did not start" >&2; exit 1; }
  local flags="--headless=new --use-gl=angle --use-angle=swiftshader --enable-unsafe-swiftshader --ignore-gpu-blocklist --mute-audio"
  if [ "$(id -u)" = 0 ]; then flags="$flags --no-sandbox"; fi
  log "Lighthouse on http://127.0.0.1:$port/ (load average now: $(cut -d' ' -f1-3 /proc/loadavg))"
  CHROME_PATH=${CHROMIUM:-/usr/bin/chromium} "$t/node_modules/.bin/lighthouse" "http://127.0.0.1:$port/" \
    --quiet --chrome-flags="$flags" --output=json --output=html --output-path="$out/lighthouse" \
    --only-categories=performance,accessibility,best-practices,seo
  node -e '
    const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
    const score = (c) => (r.categories[c] ? Math.round(r.categories[c].score * 100) : "-");
    const a = (id) => r.audits[id] ? r.audits[id].displayValue || "" : "";
    console.log(`Lighthouse ${r.lighthouseVersion}, ${r.configSettings.formFactor}, ${r.configSettings.throttlingMethod} throttling`);
    console.log(`scores: performance ${score("performance")}, accessibility ${score("accessibility")}, ` +
      `best practices ${score("best-practices")}, SEO ${score("seo")}`);
    console.log(`total blocking time ${a("total-blocking-time")}, first contentful paint ${a("first-contentful-paint")}, ` +
      `largest contentful paint ${a("largest-contentful-paint")}, speed index ${a("speed-index")}, ` +
      `time to interactive ${a("interactive")}, sent ${a("total-byte-weight")}`);
    const tasks = (r.audits["long-tasks"]?.details?.items || []).slice(0, 6).map((t) => Math.round(t.duration));
    console.log(`longest main-thread tasks (simulated phone): ${tasks.join(", ") || "none"} ms`);
  ' "$out/lighthouse.report.json"
  echo "reports: $out/lighthouse.report.html and .json" >&2
}

serve() {
  local bind=127.0.0.1 port=8000
  for a in "$@"; do
    case $a in
      --lan) bind=0.0.0.0 ;;
      [0-9]*) port=$a ;;
      *) echo "usage: scripts/web.sh serve [--lan] [PORT]" >&2; exit 2 ;;
    esac
  done
  build
  if [ "$bind" = 0.0.0.0 ]; then
    echo "Serving build-web/ to the whole network: open http://ADDRESS:$port/ on the phone, with" >&2
    echo "ADDRESS one of this machine's: $(hostname -I 2>/dev/null || echo '(see ip addr)')" >&2
    echo "Anyone on the network can load the page while this runs; Ctrl-C stops it." >&2
  else
    echo "Serving build-web/ at http://127.0.0.1:$port/ (Ctrl-C stops it)" >&2
  fi
  # Packed copies with their Content-Encoding, hash-named files kept a year, the rest
  # revalidated; nothing outside the page's folder (scripts/lib/web-server.py).
  exec python3 scripts/lib/web-server.py --bind "$bind" --port "$port" "$page_dir"
}

case "${1:-build}" in
  build) build ;;
  libs) scripts/deps.sh web && libs && echo "$prefix" ;;
  serve) shift; serve "$@" ;;
  test) build && check ;;
  check) check ;;
  trace) trace "${2:-1}" ;;
  lighthouse) lighthouse ;;
  deb-src) ensure_deb_src "${2:-/etc/apt}" ;;
  *) sed -n '10,22p' "$0" >&2; exit 2 ;;
esac
