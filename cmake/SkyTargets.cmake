# Warnings apply to our own targets only; third-party headers come in as SYSTEM.
function(sky_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
  # GCC 12 at -O3 reports std::string concatenation inside libstdc++ as overlapping
  # memcpy (-Wrestrict, a known false positive of that release); it is not our code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  # In a unity build each source is #included into one file, so GCC takes a class defined in
  # a source for one defined in a header and warns when it holds a type of that source's
  # anonymous namespace; in a normal build the same class is fine.
  if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

if(SKY_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
# Under the sanitizers the game's libraries are optimised, as ASan advises for speed: the suites
# spend their time in the game's code. GCC builds them at -O1 (the suites run about twice as
# fast as at -O0); clang, which the asan preset uses, at -O2: its -O1 left the suites a third
# slower than its -O2 for the same compile time. The suites' own sources and the tools stay at
# -O0: optimising the long test bodies would cost more build time than their runs give back.
set(_sky_library_options)
if(SKY_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Debug")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(_sky_library_options -O2)
  else()
    set(_sky_library_options -O1)
  endif()
endif()

# The standard library and GLM headers nearly every file of ours reads, parsed once per build
# tree instead of once per file (GoogleTest's too, for the suites): most of a debug build's
# time went into reading them again and again. Debug builds only (the debug and sanitizer
# suites): GCC 12's optimiser reports its false positives inside libstdc++ (-Wrestrict,
# -Wstringop-overflow) from a precompiled header as if they were ours.
if(CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT EMSCRIPTEN)
  set(_sky_pch_default ON)
else()
  set(_sky_pch_default OFF)
endif()
option(SKY_PCH "Precompile the common standard, GLM and GoogleTest headers" ${_sky_pch_default})
set(_sky_common_headers <algorithm> <array> <cmath> <cstdint> <functional> <map> <memory>
  <optional> <string> <string_view> <unordered_map> <utility> <vector> <cstdio> <cstdlib>
  <cstring> <filesystem> <glm/glm.hpp>
  <glm/gtc/matrix_transform.hpp>
  <glm/gtc/quaternion.hpp>)

# Links with lld where the compiler takes it: the debug suites are dozens of programs, each
# linked with its full debug information, and the default linker spends seconds on each.
include(CheckLinkerFlag)
if(NOT EMSCRIPTEN)
  check_linker_flag(CXX -fuse-ld=lld SKY_HAVE_LLD)
  if(SKY_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# The precompiled headers live on a target of their own that every target of ours with the
# same flags reuses (REUSE_FROM), so each build tree makes them once.
function(_sky_pch_target name)
  if(TARGET ${name})
    return()
  endif()
  file(WRITE ${CMAKE_BINARY_DIR}/${name}.cpp "// the precompiled headers' own translation unit\n")
  add_library(${name} OBJECT ${CMAKE_BINARY_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE glm::glm ${ARGN})
  target_precompile_headers(${name} PRIVATE ${_sky_common_headers} ${_sky_pch_extra})
  sky_warnings(${name})
endfunction()

function(sky_use_pch target)
  if(NOT SKY_PCH)
    return()
  endif()
  if(NOT TARGET sky_pch)
    _sky_pch_target(sky_pch)
    # A precompiled header is only taken by compiles with the options it was made with.
    target_compile_options(sky_pch PRIVATE ${_sky_library_options})
  endif()
  target_precompile_headers(${target} REUSE_FROM sky_pch)
endfunction()

# A static library of ours, with src/ as its include root.
function(sky_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${_sky_library_options})
  sky_warnings(${name})
  sky_use_pch(${name})
endfunction()

# A GoogleTest executable registered with CTest, one test per case:
# sky_test(NAME SOURCES... [LABEL LABEL]); a test preset can pick the cases by their label.
function(sky_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LABEL" "")
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  sky_warnings(${name})
  if(SKY_PCH)
    set(_sky_pch_extra <gtest/gtest.h>)
    _sky_pch_target(sky_test_pch GTest::gtest)
    target_precompile_headers(${name} REUSE_FROM sky_test_pch)
  endif()
  set(label)
  if(arg_LABEL)
    set(label LABELS ${arg_LABEL})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ${label})
endfunction()
