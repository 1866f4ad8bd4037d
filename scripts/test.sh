#!/usr/bin/env bash
# Everything, checked: toolchain, all builds, the core's unit tests, a short fuzzing run, the
# shipping CD image, then the Windows tests under Wine: the unit tests of the form library and
# the UI driver, and the real setup.exe driven end to end, both the instrumented 64-bit builds
# and the 32-bit builds that ship (run under qemu-user).
#
#   sudo bash scripts/test.sh
#   BSM_REPEAT=3 bash scripts/test.sh     the Wine suites three times in a row (once by default)
#
# The Wine suites are one ctest run (tests/benches.cmake says which program runs on which bench,
# against which build): each bench is a ctest fixture, started before its first test and stopped
# after its last; the tests of one bench run one at a time, and the benches side by side
# (BSM_JOBS at once: by default as many as the processors, at least 4 and at most 12). Beside it
# run the native core's unit tests and a short fuzzing run.
# Also read: BSM_FUZZ_SECONDS (tests/fuzz/run-fuzzers.sh).
#
# Counts test cases, not test programs: each GoogleTest program writes a report, a skipped
# case is a skip (its reason is printed), a program that crashed or timed out before its report
# is a failure, and so is a step the tests stand on that failed; as root or under CI=true
# (BSM_STRICT_SETUP, scripts/lib.sh) so is a test program that never ran. Ends with the line
# "N passed, N failed, N skipped"; the exit status is 1 when anything failed.
# Logs: build/test-logs/ (one folder per suite; the native core's log native.log).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=lib.sh
. "$root/scripts/lib.sh"

repeat=${BSM_REPEAT:-1}
[[ $repeat =~ ^[1-9][0-9]*$ ]] || { echo "BSM_REPEAT must be a positive number" >&2; exit 2; }
logs=$root/build/test-logs
results=$logs/results
images=$root/build/cd-image
ship_iso=$images/brassmoor.iso
strict=$BSM_STRICT_SETUP  # scripts/lib.sh
begun=$EPOCHREALTIME
part=main  # whose tally a count goes to: main, or native for the native core beside the Wine run

rm -rf "$logs"
mkdir -p "$results"

seconds_since() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }'; }

# One counted result outside the test programs: SUITE CASE pass|fail|skip [REASON].
record() {
  local suite=$1 case=$2 state=$3 reason=${4:-} p=0 f=0 s=0
  case $state in
    pass) p=1 ;;
    fail) f=1; echo "FAIL|$suite|$case|$reason" ;;
    skip) s=1; echo "SKIP|$suite|$case|$reason" ;;
  esac >>"$results/$part.tally"
  echo "COUNT|$suite|$p|$f|$s" >>"$results/$part.tally"
  [[ $state != fail ]]
}

# Runs one stage, prints how long it took and keeps the figure for the summary.
stage() {
  local name=$1 started rc took
  shift
  echo
  echo "=== $name"
  started=$EPOCHREALTIME
  "$@"
  rc=$?
  took=$(seconds_since "$started")
  echo "$part|$name|$took|$([[ $rc -eq 0 ]] && echo ok || echo FAILED)" >>"$logs/timings"
  echo "=== $name: ${took}s, $([[ $rc -eq 0 ]] && echo ok || echo "FAILED ($rc)")"
  return $rc
}

# A step the checks stand on (install, build, bench, CD): counted only when it fails.
must() {
  "$@" && return 0
  record setup "$*" fail "the step failed"
  return 1
}

# ctest with its results counted case by case (scripts/tally.py).
#   run_suite NAME PRESET CTEST-ARGS...
# A native program writes its report to GTEST_OUTPUT's folder; a test on a bench to
# BSM_REPORTS/TEST-NAME.xml (scripts/ctest_bench.sh).
run_suite() {
  local suite=$1 preset=$2 dir rc out
  shift 2
  dir=$logs/$suite
  rm -rf "$dir"
  mkdir -p "$dir/xml"
  ctest --preset "$preset" --show-only=json-v1 "$@" >"$dir/tests.json" 2>"$dir/ctest.log"
  GTEST_OUTPUT="xml:$dir/xml/" BSM_REPORTS=$dir/xml \
    ctest --preset "$preset" --no-tests=error --output-junit "$dir/junit.xml" "$@" >>"$dir/ctest.log" 2>&1
  rc=$?
  grep -E '^ *[0-9]+/[0-9]+ Test +#|tests passed|Total Test time' "$dir/ctest.log"
  python3 scripts/tally.py --suite "$suite" --strict "$strict" \
    --tests "$dir/tests.json" --junit "$dir/junit.xml" \
    --xml-dir "$dir/xml" --failed-output "$dir/failed-output" >"$dir/tally" ||
    echo "COUNT|$suite|0|1|0" >"$dir/tally"
  cat "$dir/tally" >>"$results/$part.tally"
  awk -F'|' '$1 == "FAIL" || $1 == "SKIP" { printf "  %s %s: %s\n", $1, $3, $4 }
             $1 == "COUNT" { printf "  %s: %d passed, %d failed, %d skipped\n", $2, $3, $4, $5 }' "$dir/tally"
  if [[ $rc -ne 0 ]]; then
    [[ -s $dir/failed-output ]] && sed 's/^/  /' "$dir/failed-output"
    echo "  (ctest log: $dir/ctest.log)"
  fi
  ! grep -q '^FAIL|' "$dir/tally" && [[ $rc -eq 0 ]]
}

# The fuzzing run (tests/fuzz/run-fuzzers.sh), counted as one case.
fuzz() {
  local out=$logs/fuzzing.log
  bash tests/fuzz/run-fuzzers.sh >"$out" 2>&1
  local rc=$?
  grep -E '^== |FAILED|ran clean' "$out"
  if [[ $rc -eq 0 ]]; then record fuzzing run-fuzzers.sh pass; else record fuzzing run-fuzzers.sh fail "see $out"; fi
}

round_label() { [[ $repeat -gt 1 ]] && echo " (round $1/$repeat)"; }

# The benches ctest started (build/benches/BENCH), stopped should a run end before its clean-up
# tests did.
stop_benches() {
  local b
  for b in "$root"/build/benches/*/; do
    [[ -f $b/env.sh ]] && BSM_BENCH_DIR=${b%/} bash "$root/scripts/winebench.sh" stop >/dev/null 2>&1
  done
  return 0
}

# ---- The images.

# The disc that ships holds the 32-bit demo build; each other build has an image of its own.
make_images() {
  local preset iso ok=0
  mkdir -p "$images"
  for preset in win32 win32-full win64 win64-full; do
    iso=$(bsm_image_of "$preset")
    rm -f "$iso"
    must bsm_make_cd "build/cd-image/$preset" "$preset" "$iso" >/dev/null || ok=1
  done
  return $ok
}

# The shipping image holds the shipping build, byte for byte, and the demo's every file.
check_ship_image() {
  local work=$logs/ship-image got missing ok=0
  mkdir -p "$work"
  rm -f "$work/setup.exe"
  xorriso -osirrox on -indev "$ship_iso" -extract /setup.exe "$work/setup.exe" >/dev/null 2>&1
  if cmp -s "$work/setup.exe" build/win32/setup.exe; then
    record ship-image "setup.exe is build/win32/setup.exe, byte for byte" pass
  else
    record ship-image "setup.exe is build/win32/setup.exe, byte for byte" fail \
      "$(cmp "$work/setup.exe" build/win32/setup.exe 2>&1 | head -n 1)" || ok=1
  fi
  got=$(file -b "$work/setup.exe" 2>&1)
  if [[ $got == "PE32 executable (GUI) Intel 80386"* ]]; then
    record ship-image "setup.exe is a 32-bit Windows GUI program" pass
  else
    record ship-image "setup.exe is a 32-bit Windows GUI program" fail "file says: $got" || ok=1
  fi
  xorriso -indev "$ship_iso" -find / -type f 2>/dev/null | sed "s/^'\\/\\(.*\\)'$/\\1/" | sort >"$work/files"
  build/native/tools/mkcd/mkcd --manifest demo | sort >"$work/manifest"
  missing=$(comm -23 "$work/manifest" "$work/files")
  if [[ -s $work/manifest && -z $missing ]]; then
    record ship-image "holds every file of the demo's manifest in its letter case" pass
  else
    record ship-image "holds every file of the demo's manifest in its letter case" fail \
      "missing: $(echo "$missing" | head -n 5 | tr '\n' ' ')" || ok=1
  fi
  echo "  $ship_iso: $(stat -c %s "$ship_iso") bytes; setup.exe $got, $(stat -c %s "$work/setup.exe" 2>/dev/null) bytes"
  return $ok
}

# ---- The summary.

summary() {
  local wall
  wall=$(seconds_since "$begun")
  echo
  echo "=== timings"
  [[ -f $logs/timings ]] && awk -F'|' '{ printf "%-10s %-34s %8ss  %s\n", $1, $2, $3, $4 }' "$logs/timings"
  printf '%-45s %8ss\n' "total" "$wall"
  echo
  cat "$results"/*.tally 2>/dev/null >"$logs/all.tally"
  if grep -q '^SKIP|' "$logs/all.tally"; then
    echo "=== skipped"
    awk -F'|' '$1 == "SKIP" { printf "  %s %s: %s\n", $2, $3, $4 }' "$logs/all.tally"
  fi
  if grep -q '^FAIL|' "$logs/all.tally"; then
    echo "=== failed"
    awk -F'|' '$1 == "FAIL" { printf "  %s %s: %s\n", $2, $3, $4 }' "$logs/all.tally"
  fi
  echo
  awk -F'|' '$1 == "COUNT" { p += $3; f += $4; s += $5 }
             END { printf "%d passed, %d failed, %d skipped\n", p, f, s; exit (f > 0) }' "$logs/all.tally"
}

if ! stage "deps" must bash scripts/deps.sh; then summary; exit 1; fi
# Debian's python3 (scripts/deps.sh), by its own path where a version manager's shim comes first on
# PATH (pyenv's costs a third of a second a call; configuring, building and counting call it often).
if [[ -x /usr/bin/python3 && $(command -v python3) != /usr/bin/python3 ]]; then
  mkdir -p "$root/build/system-python"
  ln -sf /usr/bin/python3 "$root/build/system-python/python3"
  export PATH=$root/build/system-python:$PATH
fi
# The benches share one clean prefix (scripts/winebench.sh), made while the build runs: it needs
# nothing the build makes, and it yields the processors to the build. Should it fail, the first
# bench to start makes it again.
export BSM_PREFIX_TEMPLATE=$root/build/bench-template
rm -rf "$BSM_PREFIX_TEMPLATE"
BSM_BENCH_DIR=$BSM_PREFIX_TEMPLATE nice -n 10 bash scripts/winebench.sh template \
  >"$logs/prefix-template.log" 2>&1 &
template_pid=$!
prefix_template() {
  wait "$template_pid" && return 0
  echo "  not made ahead (see $logs/prefix-template.log): the first bench to start makes it"
  return 1
}
# A failed build is counted; whatever did build is still tested.
stage "build" must bash scripts/build.sh
if stage "ISO images" make_images; then
  stage "shipping image" check_ship_image
fi

stage "wine prefix template" prefix_template

# The native core beside the Wine run, its output in a log of its own that is shown after.
trap 'stop_benches; exit 130' INT TERM
trap 'stop_benches' EXIT
(
  part=native
  stage "native unit tests" run_suite native native -L unit
  stage "fuzzing" fuzz
) </dev/null >"$logs/native.log" 2>&1 &
native_pid=$!
jobs=${BSM_JOBS:-$(nproc)}
((jobs < 4)) && jobs=4
((jobs > 12)) && jobs=12
for ((round = 1; round <= repeat; round++)); do
  stage "Wine tests, $jobs at once$(round_label "$round")" run_suite "wine-$round" win64 -j "$jobs"
done
wait "$native_pid"
cat "$logs/native.log"
trap - INT TERM
stop_benches
trap - EXIT

summary
