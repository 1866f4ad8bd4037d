#!/usr/bin/env bash
# Everything, checked: toolchain, all builds, the core's unit tests, a short fuzzing run, then the
# Windows builds' tests (unit tests under Wine and the real setup.exe driven end to end) on the
# Wine bench with the sample CD as drive D:.
#
#   sudo bash scripts/test.sh
#   BSM_REPEAT=3 bash scripts/test.sh     the Wine suites three times in a row (without it, the
#                                         reliability suite alone runs three times)
#
# Also read: BSM_DISPLAY, BSM_BENCH_DIR (scripts/winebench.sh), BSM_FUZZ_SECONDS
# (tests/fuzz/run-fuzzers.sh). The Windows tests get the bench's environment (env.sh); the CD
# image test runs last, on a bench whose D: is the mounted image. Ends with "N passed, N failed";
# the exit status is 1 when anything failed. Logs of the test runs: build/test-logs/.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

repeat=${BSM_REPEAT:-1}
[[ $repeat =~ ^[1-9][0-9]*$ ]] || { echo "BSM_REPEAT must be a positive number" >&2; exit 2; }
logs=$root/build/test-logs
iso=$root/build/cd-image/brassmoor.iso

passed=0
failed=0
timings=()
begun=$EPOCHREALTIME

# Runs one stage, prints how long it took and keeps the figure for the summary.
stage() {
  local name=$1 started rc
  shift
  echo
  echo "=== $name"
  started=$EPOCHREALTIME
  "$@"
  rc=$?
  local took
  took=$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
  timings+=("$(printf '%-32s %8ss  %s' "$name" "$took" "$([[ $rc -eq 0 ]] && echo ok || echo FAILED)")")
  echo "=== $name: ${took}s, $([[ $rc -eq 0 ]] && echo ok || echo "FAILED ($rc)")"
  return $rc
}

# A step that is a check of its own (the fuzzing run): counted whichever way it goes.
check() {
  if "$@"; then passed=$((passed + 1)); return 0; fi
  failed=$((failed + 1))
  return 1
}

# A step the checks stand on (install, build, bench): counted only when it fails.
must() {
  "$@" && return 0
  failed=$((failed + 1))
  return 1
}

# ctest with its tests counted one by one; a run that reports no count counts as one failure.
run_ctest() {
  local log=$1 line total bad
  shift
  mkdir -p "$logs"
  ctest --no-tests=error "$@" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [[ -n $line ]]; then
    bad=$(sed -E 's/.* ([0-9]+) tests? failed out of.*/\1/' <<<"$line")
    total=$(sed -E 's/.*failed out of ([0-9]+).*/\1/' <<<"$line")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
  else
    failed=$((failed + 1))
  fi
  return "$rc"
}

summary() {
  echo
  echo "=== timings"
  printf '%s\n' "${timings[@]}"
  printf '%-32s %8ss\n' "total" "$(awk -v a="$begun" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')"
  echo
  echo "$passed passed, $failed failed"
}

make_cd() {
  build/native/tools/mkcd/mkcd --out "$BSM_CD_DIR" --setup build/win64/setup.exe \
    --stubs build/win64/stubs
}

# The disc that ships (the 32-bit setup.exe), and for each tested build an image holding its
# own 64-bit setup.exe, which is the one that runs here.
make_images() {
  local preset
  must build/native/tools/mkcd/mkcd --out build/cd-image/win32 --setup build/win32/setup.exe \
    --stubs build/win32/stubs --iso "$iso" >/dev/null || return 1
  for preset in win64 win64-full; do
    must build/native/tools/mkcd/mkcd --out "build/cd-image/$preset" \
      --setup "build/$preset/setup.exe" --stubs build/win64/stubs \
      --iso "build/cd-image/brassmoor-$preset.iso" >/dev/null || return 1
  done
}

# The install from the CD as a player gets it: the bench again, with D: the mounted image.
image_suite() {
  local preset=$1
  must env BSM_CD_IMAGE="build/cd-image/brassmoor-$preset.iso" bash scripts/winebench.sh start || return 1
  . "$BSM_BENCH_DIR/env.sh"
  run_ctest "$logs/$preset-image.log" --preset "$preset" -R '^e2e_cd_image$'
}

# One Windows preset's whole suite, on a freshly laid-out CD.
wine_suite() {
  local preset=$1 round=$2
  must make_cd >/dev/null || return 1
  run_ctest "$logs/$preset-$round.log" --preset "$preset"
}

# The windows at the other scales players use (125, 150 and 200 %): the bench's DPI changed
# (its processes start again), the scaling suite of both editions run there; 96 DPI after.
dpi_suites() {
  local dpi rc=0
  for dpi in 120 144 192; do
    must bash scripts/winebench.sh dpi "$dpi" || { rc=1; break; }
    BSM_EXPECT_DPI=$dpi run_ctest "$logs/dpi-$dpi.log" --preset win64 -R '^e2e_dpi$' || rc=1
    BSM_EXPECT_DPI=$dpi run_ctest "$logs/dpi-$dpi-full.log" --preset win64-full -R '^e2e_dpi$' || rc=1
  done
  must bash scripts/winebench.sh dpi 96 || rc=1
  return $rc
}

if ! stage "deps" must bash scripts/deps.sh; then summary; exit 1; fi
# A failed build is counted; whatever did build is still tested.
stage "build" must bash scripts/build.sh
stage "native unit tests" run_ctest "$logs/native-unit.log" --preset native -L unit
stage "fuzzing" check bash tests/fuzz/run-fuzzers.sh

# From here on the bench is up; it comes down however the script ends.
BSM_BENCH_DIR=$(realpath -m "${BSM_BENCH_DIR:-build/bench}")
export BSM_BENCH_DIR
trap 'bash "$root/scripts/winebench.sh" stop' EXIT
trap 'exit 130' INT TERM
if stage "wine bench" must bash scripts/winebench.sh start; then
  # The bench's display, prefix and drives for everything started from here on.
  . "$BSM_BENCH_DIR/env.sh"
  if stage "sample CD" must make_cd; then
    for ((round = 1; round <= repeat; round++)); do
      label=""
      [[ $repeat -gt 1 ]] && label=" (round $round/$repeat)"
      stage "win64 tests$label" wine_suite win64 "$round"
      stage "win64-full tests$label" wine_suite win64-full "$round"
    done
    # The bad-input suite must give the same answers run after run: twice more in a row.
    if [[ $repeat -lt 3 ]]; then
      stage "reliability, twice more" run_ctest "$logs/win64-reliability-again.log" \
        --preset win64 -R '^e2e_reliability$' --repeat until-fail:2
    fi
    stage "scaling at 120, 144 and 192 DPI" dpi_suites
  fi
  if stage "ISO images" make_images; then
    stage "win64 from the image" image_suite win64
    stage "win64-full from the image" image_suite win64-full
  fi
fi

stage "wine bench stop" bash scripts/winebench.sh stop
trap - EXIT

summary
[[ $failed -eq 0 ]]
