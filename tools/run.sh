#!/usr/bin/env bash
# Builds vorn2000 and opens the NaCl example in a scratch folder; without a display it runs
# examples/nacl/demo.cmd in batch mode, shows the listing nacl.dis and removes the folder.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/build.sh" --target vorn2000
build=${VORN_BUILD:-$top/build}
work=$(mktemp -d)
cp -r "$top/examples/nacl/." "$work/"
if [ -z "${VORNDIR:-}" ]; then
  export VORNDIR=$work/install
  mkdir -p "$VORNDIR"
  cp -r "$top/source" "$top/bmp" "$VORNDIR/"
  # Data files that are not shipped yet get an empty stamped stand-in in this scratch copy.
  for f in lstnewpg.ps lstprolo.ps bvparm.cif cif.dat absor.dat atoms.dat \
           spgroup.dat; do
    [ -s "$VORNDIR/source/data/$f" ] || echo "### Version : 08/11/2007 ###" > "$VORNDIR/source/data/$f"
  done
fi
cd "$work"
if [ -z "${DISPLAY:-}" ]; then
  status=0
  "$build/vorn2000" @demo.cmd nacl </dev/null || status=$?
  # The batch run does not open its listings; the one of Run->Dist is shown here.
  echo "----- the listing of Run->Dist: nacl.dis -----"
  cat nacl.dis 2>/dev/null || echo "(no nacl.dis was written)"
  cd /
  rm -rf "$work"
  exit "$status"
else
  echo "The structure and its listings are in $work"
  exec "$build/vorn2000" nacl
fi
