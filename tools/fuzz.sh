#!/usr/bin/env bash
# Builds the readers' fuzz targets with clang into build-fuzz/ (or $VORN_FUZZ_BUILD) and runs
# each for the given seconds (default 60) on a corpus seeded from tests/data; a crash, a hang
# of 20 s, a leak or a sanitizer report fails the run. The corpora and any crash files stay
# under the build directory.
#   tools/fuzz.sh [seconds per target] [target ...]     (targets: m40 m41 m50 ... as in fuzz/)
# With 0 seconds the targets are only built.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VORN_FUZZ_BUILD:-$top/build-fuzz}
seconds=${1:-60}
[ $# -gt 0 ] && shift
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVORN_FUZZ=ON ${VORN_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j "${VORN_JOBS:-$(nproc)}" --target fuzz
[ "$seconds" -eq 0 ] && exit 0
targets=${*:-$(cd "$top/fuzz" && ls fuzz_*.cpp | sed 's/^fuzz_//; s/\.cpp$//')}
d=$top/tests/data
# The seed files of a target, one a line (names may hold blanks). Every fixture of tests/data/fuzz
# of the target's kind seeds it, also those one folder deeper.
seeds() {
  case $1 in
    m40) printf '%s\n' "$d"/m40/*.m40 "$d"/fuzz/*/s.m40 ;;
    m41) printf '%s\n' "$d"/m41/*.m41 "$d"/fuzz/*/s.m41 ;;
    m50) printf '%s\n' "$d"/m50/*.m50 "$d"/fuzz/*/s.m50 ;;
    m95) printf '%s\n' "$d"/m41/*.m95 "$d"/datred/*.m95 "$d"/fuzz/*/s.m95 ;;
    powder) printf '%s\n' "$d"/powder/pattern* ;;
    reflimport) printf '%s\n' "$d"/reflimport/*.hkl "$d"/reflimport/*.hk5 "$d"/reflimport/*.m90 "$d"/fuzz/*/*.hkl "$d"/fuzz/*/*/*.hkl ;;
    shelx) printf '%s\n' "$d"/shelx/r0*.ins "$d"/fuzz/*/*.ins "$d"/fuzz/*/*/*.ins ;;
    shelxhkl) printf '%s\n' "$d"/fuzz/*/*.hkl "$d"/fuzz/*/*/*.hkl "$d"/reflimport/kind2.hkl "$d"/reflimport/kind3.hkl ;;
    kovrex) printf '%s\n' "$d"/fuzz/*/*.ctl ;;
    cif) printf '%s\n' "$d"/cif/*.cif "$d"/cifout/0*.cif ;;
    xd) printf '%s\n' "$d"/xd/xd.mas ;;
  esac
}
# The seed's name in the corpus: its path under tests/data, so that files of one name in
# different folders are all kept.
seedname() {
  local r=${1#"$d"/}
  printf 'seed-%s' "$(printf '%s' "$r" | tr -c 'A-Za-z0-9._-' '_')"
}
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
# The readers never call BLAS: no thread pool of its own beside each fuzzer.
export OPENBLAS_NUM_THREADS=1
# Each input writes and renames a few small files: in memory where the machine allows.
scratchtop=$build/scratch
[ -d /dev/shm ] && [ -w /dev/shm ] && scratchtop=$(mktemp -d /dev/shm/vornfuzz.XXXXXX)
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS="suppressions=$top/tools/lsan.supp"
failed=0
printf '%-11s %10s %8s %7s\n' target inputs "per s" corpus
for t in $targets; do
  corpus=$build/corpus/$t crashes=$build/crashes/$t scratch=$scratchtop/$t
  mkdir -p "$corpus" "$crashes" "$scratch"
  seeds "$t" | while IFS= read -r s; do
    if [ -f "$s" ]; then cp "$s" "$corpus/$(seedname "$s")"; fi
  done
  log=$build/fuzz-$t.log
  rc=0
  VORN_FUZZ_SCRATCH=$scratch "$build/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
    -artifact_prefix="$crashes/" -print_final_stats=1 "$corpus" >"$log" 2>&1 || rc=$?
  rm -rf "$scratch"
  inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  printf '%-11s %10s %8s %7s\n' "$t" "${inputs:-?}" "${rate:-?}" "$(ls "$corpus" | wc -l)"
  if [ "$rc" -ne 0 ]; then
    failed=1
    echo "fuzz_$t failed (status $rc); its log: $log, the input: $crashes/"
    grep -m1 -A25 -E "ERROR: |runtime error|SUMMARY" "$log" || tail -30 "$log"
    # The input itself, so that a CI log alone repeats the finding (base64 -d > file).
    for f in "$crashes"/*; do
      [ -f "$f" ] || continue
      echo "input $(basename "$f"), $(stat -c %s "$f") bytes, base64:"
      head -c 65536 "$f" | base64
    done
  fi
done
[ "$scratchtop" != "$build/scratch" ] && rm -rf "$scratchtop"
exit $failed
