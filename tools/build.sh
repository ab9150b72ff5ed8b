#!/usr/bin/env bash
# Configures and builds into build/ (or $VORN_BUILD) with CMake and Ninja; arguments go to the
# build (e.g. --target vorn2000); VORN_JOBS limits the parallel jobs (default: the cores).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/setup.sh"
build=${VORN_BUILD:-$top/build}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${VORN_BUILD_TYPE:-RelWithDebInfo} ${VORN_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j "${VORN_JOBS:-$(nproc)}" "$@"
