# Every library comes from Debian's packages (scripts/deps.sh installs them); the web build
# uses WebAssembly builds of the same packages (cmake/Web.cmake).
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/Web.cmake)
endif()
find_package(PkgConfig REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(nlohmann_json 3 CONFIG REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
# Debian's BulletConfig.cmake has a broken include path: pkg-config only.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
if(SKY_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(SKY_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
