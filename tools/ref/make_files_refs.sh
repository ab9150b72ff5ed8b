#!/usr/bin/env bash
# Makes tests/data/ref/files_seq.bin and files_direct.bin with gfortran (tools/ref/files_units.f90).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=$here/../../tests/data/ref
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gfortran -O0 -o "$work/files_units" "$here/files_units.f90"
(cd "$work" && ./files_units)
cp "$work/files_seq.bin" "$work/files_direct.bin" "$out/"
