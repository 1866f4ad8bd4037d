#!/usr/bin/env bash
# Everything, checked: toolchain, all builds, the core's unit tests, a short fuzzing run, the
# shipping CD image, then the Windows tests under Wine: the unit tests of the form library and
# the UI driver, and the real setup.exe driven end to end, both the instrumented 64-bit builds
# and the 32-bit builds that ship (run under qemu-user).
#
#   sudo bash scripts/test.sh
#   BSM_REPEAT=3 bash scripts/test.sh     the Wine suites three times in a row (once by default)
#
# The Wine suites run side by side, each lane on a bench of its own (display, prefix, drives):
# benches build/bench-LANE, each on whichever display number Xvfb finds free (its env.sh names
# it; a scale switch starts the display again, maybe on another number, and the lane reads
# env.sh again).
# Also read: BSM_FUZZ_SECONDS (tests/fuzz/run-fuzzers.sh).
#
# Counts test cases, not test programs: each GoogleTest program writes a report, a skipped
# case is a skip (its reason is printed), a program that crashed or timed out before its report
# is a failure, and so is a step the tests stand on that failed; as root or under CI=true
# (BSM_STRICT_SETUP, scripts/lib.sh) so is a test program that never ran. Ends with the line
# "N passed, N failed, N skipped"; the exit status is 1 when anything failed.
# Logs: build/test-logs/ (one folder per suite, one log per lane).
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
lane=main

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
  esac >>"$results/$lane.tally"
  echo "COUNT|$suite|$p|$f|$s" >>"$results/$lane.tally"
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
  echo "$lane|$name|$took|$([[ $rc -eq 0 ]] && echo ok || echo FAILED)" >>"$logs/timings"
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
# Programs under Wine write their reports to a Windows path (Z: is the Unix root).
run_suite() {
  local suite=$1 preset=$2 dir rc out
  shift 2
  dir=$logs/$suite
  rm -rf "$dir"
  mkdir -p "$dir/xml"
  out="xml:$dir/xml/"
  [[ $preset == native ]] || out="xml:Z:$dir/xml/"
  ctest --preset "$preset" --show-only=json-v1 "$@" >"$dir/tests.json" 2>"$dir/ctest.log"
  GTEST_OUTPUT=$out ctest --preset "$preset" --no-tests=error --output-junit "$dir/junit.xml" "$@" \
    >>"$dir/ctest.log" 2>&1
  rc=$?
  grep -E '^ *[0-9]+/[0-9]+ Test +#|tests passed|Total Test time' "$dir/ctest.log"
  python3 scripts/tally.py --suite "$suite" --strict "$strict" \
    --edition "$([[ $preset == *-full ]] && echo full || echo demo)" --tests "$dir/tests.json" --junit "$dir/junit.xml" \
    --xml-dir "$dir/xml" >"$dir/tally" || echo "COUNT|$suite|0|1|0" >"$dir/tally"
  cat "$dir/tally" >>"$results/$lane.tally"
  awk -F'|' '$1 == "FAIL" || $1 == "SKIP" { printf "  %s %s: %s\n", $1, $3, $4 }
             $1 == "COUNT" { printf "  %s: %d passed, %d failed, %d skipped\n", $2, $3, $4, $5 }' "$dir/tally"
  if [[ $rc -ne 0 ]]; then
    echo "  (ctest log: $dir/ctest.log)"
  fi
  ! grep -q '^FAIL|' "$dir/tally" && [[ $rc -eq 0 ]]
}

# ---- The Wine lanes.

# The bench of this lane, on a display of its own; stopped when the lane ends.
#   bench_up [IMAGE]
bench_up() {
  export BSM_BENCH_DIR=$root/build/bench-$lane
  unset BSM_DISPLAY
  echo "$BSM_BENCH_DIR" >>"$logs/benches"
  if [[ -n ${1:-} ]]; then export BSM_CD_IMAGE=$1; else unset BSM_CD_IMAGE; fi
  bsm_bench_up
}

# Whether the bench's Wine desktop is still there; the bench keeps it open (why: winebench.sh),
# and this is the check that it did.
desktop_alive() { xwininfo -display "$DISPLAY" -root -children 2>/dev/null | grep -q '^ *0x'; }

# The sample CD of a build on the bench's D:.
make_cd() { bsm_make_cd "$BSM_CD_DIR" "$1" >/dev/null; }

# A suite of the test programs of TEST_PRESET against the setup.exe of PROGRAM_PRESET, started
# from a freshly laid-out CD. A 32-bit program needs a bench that runs 32-bit programs.
#   program_suite NAME TEST_PRESET PROGRAM_PRESET CTEST-ARGS...
program_suite() {
  local suite=$1 tests=$2 program=$3 rc
  shift 3
  if [[ $program == win32* && ${BSM_I386:-0} != 1 ]]; then
    if [[ $strict == 1 ]]; then
      record "$suite" "all" fail "this bench cannot run 32-bit programs (see $BSM_BENCH_DIR/bench.log)"
    else
      record "$suite" "all" skip "this bench cannot run 32-bit programs (binfmt_misc needs root)"
    fi
    return
  fi
  must make_cd "$program" || return 1
  BSM_SETUP_UNDER_TEST=$root/build/$program/setup.exe run_suite "$suite" "$tests" "$@"
  rc=$?
  check_desktop "$suite" || rc=1
  return $rc
}

# The bench holds its desktop open from start to stop, and its holder says how the desktop ended
# if it did (winebench.sh). One that was taken down, maybe by what was tested, is a failure of its
# own, and the suite is not run again. Wine also gives a desktop up by itself now and then, some
# seconds after a shell folder window has closed, with the holder still on it: that is noted, not
# counted. Either way a new desktop is held for the suites that follow.
#   check_desktop SUITE
check_desktop() {
  local suite=$1 file=$BSM_BENCH_DIR/desktop-holder.verdict verdict tries
  desktop_alive && [[ ! -f $file ]] && return 0
  # The holder writes its word as soon as the desktop's process has ended.
  for ((tries = 0; tries < 50; tries++)); do [[ -f $file ]] && break; sleep 0.1; done
  verdict=$(cat "$file" 2>/dev/null) || verdict="no word from the holder"
  bash "$root/scripts/winebench.sh" hold >/dev/null || echo "  could not hold a new desktop (see $BSM_BENCH_DIR/bench.log)"
  if [[ $verdict == given-up* ]]; then
    echo "  Wine gave up the desktop of this bench during $suite by itself; a new one is held"
    return 0
  fi
  echo "  the Wine desktop of this bench is gone after $suite ($verdict)"
  record "$suite" "the bench's Wine desktop" fail \
    "gone after this suite: $verdict (a program under test may have taken it down; see $BSM_BENCH_DIR/bench.log)"
  return 1
}

# The install from the CD as a player gets it: D: is the mounted image.
#   image_suite NAME TEST_PRESET PROGRAM_PRESET
image_suite() {
  local suite=$1 tests=$2 program=$3
  if [[ ${BSM_CD_IMAGE_MOUNTED:-0} != 1 ]]; then
    # Not root and not CI: the bench said why; the image is checked by the image checks alone.
    record "$suite" "e2e_cd_image" skip "no image mounted on this bench (mounting needs root)"
    return
  fi
  BSM_SETUP_UNDER_TEST=$root/build/$program/setup.exe run_suite "$suite" "$tests" -R '^e2e_cd_image$'
}

# The image test needs a mounted image: it has stages of its own.
not_here='^e2e_cd_image$'
# The reliability suite (bad input of every kind) runs on the 64-bit build only: under emulation a
# round takes about 13 minutes.
not_32bit='^e2e_(cd_image|reliability.*)$'

# The instrumented 64-bit demo build: the Windows unit tests and its end-to-end suites, the
# reliability suite with them. Then the signed program's menu, which the release checks leave:
# here rather than in the 32-bit lane, the longest, so that the lanes end together.
lane_win64() {
  local round
  stage "wine bench ($lane)" must bench_up || return 1
  for ((round = 1; round <= repeat; round++)); do
    stage "win64 tests$(round_label "$round")" program_suite "win64-$round" win64 win64 -E "$not_here"
  done
  stage "waiting for the release checks" wait_for_lane native
  stage "win32 signed: its menu" signed_menu
}

# Waits until the lane NAME has ended (each lane leaves a mark when it ends).
wait_for_lane() {
  while [[ ! -f $logs/lane-$1.done ]]; do sleep 2; done
}

# The full edition: the instrumented 64-bit build, then the 32-bit one's DirectX item, then the
# 32-bit full edition's disc.
lane_full() {
  local round
  stage "wine bench ($lane)" must bench_up || return 1
  for ((round = 1; round <= repeat; round++)); do
    stage "win64-full tests$(round_label "$round")" program_suite "win64-full-$round" win64-full win64-full -E "$not_here"
    stage "win32-full tests$(round_label "$round")" program_suite "win32-full-$round" win64-full win32-full -R '^e2e_directx$'
  done
  stage "scaling at 120, 144 and 192 DPI" dpi_suites
  stage "wine bench ($lane, image)" must bench_up "$images/brassmoor-win32-full.iso" || return 1
  stage "win32-full from its image" image_suite "win32-full-image" win64-full win32-full
}

# The program that ships: the 32-bit demo build's main paths, then the shipping image.
lane_win32() {
  local round
  stage "wine bench ($lane)" must bench_up || return 1
  for ((round = 1; round <= repeat; round++)); do
    stage "win32 tests$(round_label "$round")" program_suite "win32-$round" win64 win32 -L e2e -E "$not_32bit"
  done
  stage "wine bench ($lane, image)" must bench_up "$ship_iso" || return 1
  stage "win32 from the shipping image" image_suite "win32-image" win64 win32
}

# The menu of the signed program the release checks left (build/win32-signed/setup.exe).
signed_menu() {
  if [[ ! -f build/win32-signed/setup.exe ]]; then
    record win32-signed "e2e_menu" fail "the release checks left no signed program"
    return 1
  fi
  GTEST_FILTER='MenuTest.WindowHasItsCaptionFrameSizeAndItemsInPlace:MenuTest.BackgroundShowsThePictureAtItsOwnSize:Faces/*:Endings/*' \
    program_suite win32-signed win64 win32-signed -R '^e2e_menu$'
}

round_label() { [[ $repeat -gt 1 ]] && echo " (round $1/$repeat)"; }

# The native core: its unit tests, and a short fuzzing run; then the release checks (the
# shipping build made again elsewhere, and signed), which leave the signed program for the
# 64-bit lane.
lane_native() {
  stage "native unit tests" run_suite native native -L unit
  stage "fuzzing" fuzz
  stage "release: reproducible and signed" release_checks
}

# scripts/release_check.sh, each of its cases counted.
release_checks() {
  local out=$logs/release-check.log state case reason ok=0 rc
  bash scripts/release_check.sh >"$out" 2>&1
  rc=$?
  while IFS='|' read -r state case reason; do
    case $state in
      pass | fail) record release "$case" "$state" "$reason" || ok=1 ;;
    esac
  done <"$out"
  grep -E '^(pass|fail)\|' "$out" | sed 's/^/  /'
  if [[ $rc -ne 0 ]] && ! grep -q '^fail|' "$out"; then
    record release "release_check.sh" fail "it ended with $rc and named no failed case (see $out)"
    ok=1
  fi
  return $ok
}
fuzz() {
  local out=$logs/fuzzing.log
  bash tests/fuzz/run-fuzzers.sh >"$out" 2>&1
  local rc=$?
  grep -E '^== |FAILED|ran clean' "$out"
  if [[ $rc -eq 0 ]]; then record fuzzing run-fuzzers.sh pass; else record fuzzing run-fuzzers.sh fail "see $out"; fi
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

# Ends the lanes (each a process group of its own) and every bench they started.
lane_pids=()
stop_everything() {
  local pid b
  for pid in "${lane_pids[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || true; done
  for pid in "${lane_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [[ -f $logs/benches ]]; then
    sort -u "$logs/benches" | while read -r b; do
      BSM_BENCH_DIR=$b bash "$root/scripts/winebench.sh" stop >/dev/null 2>&1 || true
    done
  fi
}

# The windows at the other scales players use (125, 150 and 200 %): the bench's DPI changed
# (its processes start again), the scaling suite of both editions run there; 96 DPI after.
dpi_suites() {
  local dpi rc=0
  for dpi in 120 144 192; do
    must bash scripts/winebench.sh dpi "$dpi" || { rc=1; break; }
    . "$BSM_BENCH_DIR/env.sh"  # the display it started again
    BSM_EXPECT_DPI=$dpi program_suite "dpi-$dpi" win64 win64 -R '^e2e_dpi$' || rc=1
    BSM_EXPECT_DPI=$dpi program_suite "dpi-$dpi-full" win64-full win64-full -R '^e2e_dpi$' || rc=1
  done
  must bash scripts/winebench.sh dpi 96 || rc=1
  . "$BSM_BENCH_DIR/env.sh"
  return $rc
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

# The lanes run side by side, each with its output in a log of its own that is shown when the
# lane ends.
stage "wine prefix template" prefix_template
trap 'stop_everything; exit 130' INT TERM
trap 'stop_everything' EXIT
set -m
declare -A lane_of=()
started=$EPOCHREALTIME
for name in native win32 full win64; do
  ( lane=$name; "lane_$name"; touch "$logs/lane-$name.done" ) </dev/null >"$logs/lane-$name.log" 2>&1 &
  lane_pids+=("$!")
  lane_of[$!]=$name
done
set +m
while [[ ${#lane_of[@]} -gt 0 ]]; do
  done_pid=""
  wait -n -p done_pid "${!lane_of[@]}"
  [[ -n $done_pid && -n ${lane_of[$done_pid]:-} ]] || continue
  echo
  echo "##### lane ${lane_of[$done_pid]} ($(seconds_since "$started")s after the lanes started)"
  cat "$logs/lane-${lane_of[$done_pid]}.log"
  unset "lane_of[$done_pid]"
done
echo "main|lanes side by side (wall)|$(seconds_since "$started")|-" >>"$logs/timings"
trap - INT TERM
stop_everything
trap - EXIT

summary
