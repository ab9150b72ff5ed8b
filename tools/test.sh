#!/usr/bin/env bash
# Builds everything and runs every test.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
# Line tables only, precompiled headers, lld where installed and the tests' own sources not
# optimised, unless VORN_CMAKE_ARGS says otherwise (the program's code keeps its flags).
export VORN_CMAKE_ARGS=${VORN_CMAKE_ARGS-"-DVORN_DEBUG_FLAG=-g1 -DVORN_PCH=ON -DVORN_LLD=ON -DVORN_TEST_OPT_FLAG=-O0"}
bash "$top/tools/build.sh"
build=${VORN_BUILD:-$top/build}
cd "$build"
ctest -j "$(nproc)" --output-on-failure --timeout 600
