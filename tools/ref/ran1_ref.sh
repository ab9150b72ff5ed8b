#!/usr/bin/env bash
# Builds the published RAN1/GASDEV with gfortran and writes tests/data/ref/ran1.txt.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gfortran -O0 -std=legacy -o "$work/ranref" "$here/ran1_ref.f"
"$work/ranref" > "$here/../../tests/data/ref/ran1.txt"
