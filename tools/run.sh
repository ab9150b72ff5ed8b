#!/usr/bin/env bash
# Builds vorn2000 and runs it on the example structure; without a display it runs in batch mode.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/build.sh"
build=${VORN_BUILD:-$top/build}
work=$(mktemp -d)
cp -r "$top/example/." "$work/" 2>/dev/null || true
export VORNDIR=${VORNDIR:-$work/install}
mkdir -p "$VORNDIR"
cp -r "$top/source" "$VORNDIR/"
cd "$work"
if [ -z "${DISPLAY:-}" ] && [ -f commands.txt ]; then
  exec "$build/vorn2000" @commands.txt example
else
  exec "$build/vorn2000" example
fi
