#!/usr/bin/env bash
# Builds everything and runs every test.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/build.sh"
build=${VORN_BUILD:-$top/build}
cd "$build"
ctest -j "$(nproc)" --output-on-failure --timeout 600
