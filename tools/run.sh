#!/usr/bin/env bash
# Builds vorn2000 (without debug information) and refines the example examples/own in a scratch
# folder: without a display the command file own.cmd runs in batch mode (SHELX import,
# refinement, difference Fourier, distances, CIF) and a summary follows; with a display the
# window opens on the structure. The build's lines are shown only when it fails.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VORN_BUILD:-$top/build}
work=$(mktemp -d "${TMPDIR:-/tmp}/vorn2000-own.XXXXXX")
started=$(date +%s)
echo "Building vorn2000 in $build ..."
if ! VORN_CMAKE_ARGS="-DVORN_DEBUG_FLAG=-g0 ${VORN_CMAKE_ARGS:-}" \
     bash "$top/tools/build.sh" --target vorn2000 >"$work/build.log" 2>&1; then
  cat "$work/build.log"
  echo "The build failed (its log: $work/build.log)." >&2
  exit 1
fi
echo "Built in $(( $(date +%s) - started )) s."
cp "$top/examples/own/own.ins" "$top/examples/own/own.hkl" "$top/examples/own/own.cmd" "$work/"
if [ -z "${VORNDIR:-}" ]; then
  # A copy of the installation: a user without a home has the settings and history there.
  export VORNDIR=$work/install
  mkdir -p "$VORNDIR"
  cp -r "$top/source" "$top/bmp" "$VORNDIR/"
fi
cd "$work"
if [ -n "${DISPLAY:-}" ]; then
  "$build/vorn2000" @own.cmd own </dev/null >console.log 2>&1 || true
  echo "The structure own and its listings are in $work"
  exec "$build/vorn2000" own
fi
status=0
"$build/vorn2000" @own.cmd own </dev/null >console.log 2>&1 || status=$?
echo
echo "examples/own, in batch mode:  vorn2000 @own.cmd own   (exit status $status)"
echo "  File->Import structure from->SHELX (own.ins, own.hkl), Run->Refine, a difference"
echo "  Fourier, Run->Dist and File->Export structure to->CIF."
if [ "$status" -ne 0 ] || [ ! -s own.ref ]; then
  echo "The run failed; the end of its console:"
  tail -n 20 console.log
  echo "Everything is in $work"
  exit 1
fi
echo
echo "Refinement (own.ref), R factors in %, before the first cycle and after the last:"
awk '/^Cycle +Robs/ { on = 1; next }
     on && /^ *[0-9]+ +[0-9.]+ +[0-9.]+ / { if (first == "") first = $0; last = $0; next }
     on && NF == 0 && first != "" { on = 0 }
     END { printf "  cycle   R(obs)  Rw(obs)  R(all)  Rw(all)\n"
           split(first, a); printf "  %5d %8s %8s %7s %8s\n", a[1], a[2], a[3], a[4], a[5]
           split(last, b); printf "  %5d %8s %8s %7s %8s\n", b[1], b[2], b[3], b[4], b[5] }' own.ref
echo
echo "Difference Fourier (own.fou):"
grep -m1 "^Maximal density" own.fou | sed 's/^/  /'
echo
echo "Bonds of S1 (own.dis):"
awk '/\* atom S1 / { on = 1; next } on && /^\*$/ { exit } on && /\.\.\./ { printf "  %s\n", $0 }' own.dis
echo
echo "CIF: own-refined.cif, its reflections own-refined-FoFc.cif."
echo "All files, with the console of the run (console.log), are in $work"
