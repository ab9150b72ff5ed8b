#!/usr/bin/env bash
# Makes the reference tables of the formatted-record writer and reader with gfortran:
# tests/data/ref/format_{write,read}_cases.txt (the cases) and format_{write,read}.txt (gfortran's
# records and values). Each record line of format_write.txt ends with "|" so trailing blanks show.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=$here/../../tests/data/ref
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$here/format_cases.py" "$out"
gfortran -O0 -o "$work/format_write" "$here/format_write.f90"
gfortran -O0 -o "$work/format_read" "$here/format_read.f90"
cp "$out/format_write_cases.txt" "$out/format_read_cases.txt" "$work/"
(cd "$work" && ./format_write && ./format_read)
sed '/^@@@ /!s/$/|/' "$work/format_write.raw" >"$out/format_write.txt"
cp "$work/format_read.raw" "$out/format_read.txt"
