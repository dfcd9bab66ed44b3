# The WebAssembly build (the web preset, driven by scripts/web.sh). Every library is Debian's:
# SDL2, SDL2_mixer and Bullet are built for WebAssembly from Debian's source packages into
# SKY_WEB_PREFIX by scripts/web.sh, which also links Debian's GLM, nlohmann-json and stb
# headers in there and writes the package files that let the usual find_package and
# pkg_check_modules calls find all of them. Nothing is downloaded: Emscripten's ports
# (-sUSE_SDL=2 and friends, or -lSDL2_mixer, which means the port) are never used.

if(DEFINED ENV{XDG_CACHE_HOME} AND IS_ABSOLUTE "$ENV{XDG_CACHE_HOME}")
  set(_sky_cache "$ENV{XDG_CACHE_HOME}")
else()
  set(_sky_cache "$ENV{HOME}/.cache")
endif()
set(SKY_WEB_PREFIX "${_sky_cache}/skyswing-web/latest" CACHE PATH
  "WebAssembly builds of Debian's libraries (scripts/web.sh makes them)")
get_filename_component(_sky_prefix "${SKY_WEB_PREFIX}" REALPATH)
if(NOT EXISTS "${_sky_prefix}/lib/libSDL2.a" OR NOT EXISTS "${_sky_prefix}/lib/pkgconfig/bullet.pc")
  message(FATAL_ERROR "SKY_WEB_PREFIX (${SKY_WEB_PREFIX}) holds no WebAssembly libraries. "
    "Run scripts/web.sh: it builds them from Debian's source packages and then this tree.")
endif()
message(STATUS "WebAssembly libraries: ${_sky_prefix}")

# Searches see the prefix (and Emscripten's own sysroot), never the host's /usr.
list(PREPEND CMAKE_FIND_ROOT_PATH "${_sky_prefix}")
list(PREPEND CMAKE_PREFIX_PATH "${_sky_prefix}")
set(ENV{PKG_CONFIG_LIBDIR} "${_sky_prefix}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
unset(ENV{PKG_CONFIG_SYSROOT_DIR})

# Our static libraries are put together by the llvm-ar and llvm-ranlib that Emscripten runs
# itself: its emar and emranlib are Python scripts that only start them, at a third of a
# second of CPU each, twice for each of some thirty libraries. Emscripten's own configuration
# says where they are; without it the scripts stay.
find_program(SKY_EM_CONFIG NAMES em-config NO_CMAKE_FIND_ROOT_PATH)
if(SKY_EM_CONFIG)
  execute_process(COMMAND "${SKY_EM_CONFIG}" LLVM_ROOT OUTPUT_VARIABLE _sky_llvm_root
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND "${SKY_EM_CONFIG}" LLVM_ADD_VERSION OUTPUT_VARIABLE _sky_llvm_version
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(_sky_llvm_suffix "")
  if(_sky_llvm_version MATCHES "^[0-9]+$")
    set(_sky_llvm_suffix "-${_sky_llvm_version}")
  endif()
  if(EXISTS "${_sky_llvm_root}/llvm-ar${_sky_llvm_suffix}" AND EXISTS "${_sky_llvm_root}/llvm-ranlib${_sky_llvm_suffix}")
    set(CMAKE_AR "${_sky_llvm_root}/llvm-ar${_sky_llvm_suffix}")
    set(CMAKE_RANLIB "${_sky_llvm_root}/llvm-ranlib${_sky_llvm_suffix}")
  endif()
endif()

# C++ exceptions as WebAssembly exceptions, in our code and at the link.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# Emscripten's clang 14 has coroutines only as std::experimental (platform/engine/Coroutine.h
# picks that header) and warns at every coroutine body that the name will move; the code is
# the same either way.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The static SDL2_mixer exports only SDL2_mixer::SDL2_mixer-static; game code links the
# desktop's name.
find_package(SDL2_mixer CONFIG REQUIRED)
if(TARGET SDL2_mixer::SDL2_mixer-static AND NOT TARGET SDL2_mixer::SDL2_mixer)
  add_library(SDL2_mixer::SDL2_mixer INTERFACE IMPORTED)
  set_target_properties(SDL2_mixer::SDL2_mixer PROPERTIES INTERFACE_LINK_LIBRARIES SDL2_mixer::SDL2_mixer-static)
endif()
