#!/usr/bin/env bash
# The Wine benches as ctest sees them (tests/benches.cmake): a bench is a fixture, started by its
# set-up test and stopped by its clean-up test, and each test program runs on it through `run`.
#
#   ctest_bench.sh up BENCH [--image PRESET] [--dpi N]
#       starts the bench BENCH (scripts/winebench.sh) in $BSM_BENCHES/BENCH (default
#       build/benches/BENCH): D: the CD image of build/PRESET with --image, the screen at N DPI
#       with --dpi
#   ctest_bench.sh run BENCH PRESET [--image] [--dpi N] [--wine-dll OVERRIDE] -- COMMAND...
#       runs COMMAND on the bench against build/PRESET/setup.exe: the bench's environment, the
#       edition the preset builds, the sample CD of that build on D: (not with --image, where D:
#       is the image), COMMAND through wine64 when it is a Windows program, its GoogleTest report
#       in $BSM_REPORTS/BENCH/NAME.xml when BSM_REPORTS is set (NAME: the test's name after the
#       bench's, which ctest passes as BSM_TEST_NAME); --wine-dll adds a DLL override to the
#       bench's WINEDLLOVERRIDES. Then the desktop check (below).
#   ctest_bench.sh down BENCH
#       stops the bench
#
# The desktop check: the bench holds its desktop open from start to stop, and its holder says how
# the desktop ended if it did (winebench.sh). One that was taken down, maybe by the program just
# run, fails that test; Wine also gives a desktop up by itself now and then, some seconds after a
# shell folder window has closed, and that is only noted. Either way a new desktop is held for the
# tests that follow.
#
# A 32-bit program needs a bench that runs 32-bit programs: where this one cannot, the test fails
# when set-up must work (BSM_STRICT_SETUP, scripts/lib.sh) and is skipped (exit 77) otherwise.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib.sh
. "$root/scripts/lib.sh"

skip_code=77  # SKIP_RETURN_CODE of the bench tests (tests/benches.cmake)

usage() {
  echo "usage: $0 up BENCH [--image PRESET] [--dpi N] | run BENCH PRESET [OPTIONS] -- COMMAND... | down BENCH" >&2
  exit 2
}

bench_dir() {
  local benches=${BSM_BENCHES:-$root/build/benches}
  [[ $benches == /* ]] || benches=$root/$benches
  echo "$benches/$1"
}

up() {
  local bench=$1 image="" dpi=""
  shift
  while [[ $# -gt 0 ]]; do
    case $1 in
      --image) image=$(bsm_image_of "$2"); shift 2 ;;
      --dpi) dpi=$2; shift 2 ;;
      *) usage ;;
    esac
  done
  export BSM_BENCH_DIR
  BSM_BENCH_DIR=$(bench_dir "$bench")
  unset BSM_DISPLAY BSM_CD_IMAGE
  [[ -n $image ]] && export BSM_CD_IMAGE=$image
  bash "$root/scripts/winebench.sh" start || return 1
  if [[ -n $dpi && $dpi != 96 ]]; then
    bash "$root/scripts/winebench.sh" dpi "$dpi" || return 1
  fi
}

down() {
  BSM_BENCH_DIR=$(bench_dir "$1") bash "$root/scripts/winebench.sh" stop
}

# Whether the bench's Wine desktop is still there.
desktop_alive() { xwininfo -display "$DISPLAY" -root -children 2>/dev/null | grep -q '^ *0x'; }

# The desktop check (see the top): false when the desktop was taken down.
check_desktop() {
  local file=$BSM_BENCH_DIR/desktop-holder.verdict verdict tries
  desktop_alive && [[ ! -f $file ]] && return 0
  # The holder writes its word as soon as the desktop's process has ended.
  for ((tries = 0; tries < 50; tries++)); do [[ -f $file ]] && break; sleep 0.1; done
  verdict=$(cat "$file" 2>/dev/null) || verdict="no word from the holder"
  bash "$root/scripts/winebench.sh" hold >/dev/null ||
    echo "ctest_bench: could not hold a new desktop (see $BSM_BENCH_DIR/bench.log)"
  if [[ $verdict == given-up* ]]; then
    echo "ctest_bench: Wine gave up the desktop of this bench by itself; a new one is held"
    return 0
  fi
  echo "ctest_bench: the Wine desktop of this bench is gone after this test ($verdict): the program" \
    "under test may have taken it down (see $BSM_BENCH_DIR/bench.log)" >&2
  return 1
}

run() {
  local bench=$1 preset=$2 image=0 dpi="" dll="" name rc=0
  shift 2
  while [[ $# -gt 0 && $1 != -- ]]; do
    case $1 in
      --image) image=1; shift ;;
      --dpi) dpi=$2; shift 2 ;;
      --wine-dll) dll=$2; shift 2 ;;
      *) usage ;;
    esac
  done
  [[ ${1:-} == -- && $# -ge 2 ]] || usage
  shift
  BSM_BENCH_DIR=$(bench_dir "$bench")
  if [[ ! -f $BSM_BENCH_DIR/env.sh ]]; then
    echo "ctest_bench: the bench $bench is not running (its set-up test starts it)" >&2
    return 1
  fi
  # shellcheck disable=SC1091
  . "$BSM_BENCH_DIR/env.sh"
  if [[ $preset == win32* && ${BSM_I386:-0} != 1 ]]; then
    echo "ctest_bench: this bench cannot run 32-bit programs (see $BSM_BENCH_DIR/bench.log)"
    [[ $BSM_STRICT_SETUP == 1 ]] && return 1
    return $skip_code
  fi
  export BSM_SETUP_UNDER_TEST=$root/build/$preset/setup.exe
  export BSM_TEST_EDITION=demo
  [[ $preset == *-full ]] && BSM_TEST_EDITION=full
  [[ -n $dpi ]] && export BSM_EXPECT_DPI=$dpi
  [[ -n $dll ]] && export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;$dll"
  if [[ $image == 0 ]]; then
    bsm_make_cd "$BSM_CD_DIR" "$preset" >/dev/null || { echo "ctest_bench: no sample CD of build/$preset" >&2; return 1; }
  fi
  if [[ -n ${BSM_REPORTS:-} ]]; then
    name=${BSM_TEST_NAME:-$(basename "$1" .exe)}
    name=${name#"$bench"/}
    mkdir -p "$BSM_REPORTS/$bench"
    export GTEST_OUTPUT="xml:Z:$BSM_REPORTS/$bench/$name.xml"
  fi
  if [[ $1 == *.exe ]]; then
    "$BSM_WINE64" "$@" || rc=$?
  else
    "$@" || rc=$?
  fi
  check_desktop || { [[ $rc -eq 0 || $rc -eq $skip_code ]] && rc=1; }
  return $rc
}

case ${1:-} in
  up) shift; [[ $# -ge 1 ]] || usage; up "$@" ;;
  run) shift; [[ $# -ge 2 ]] || usage; run "$@" ;;
  down) shift; [[ $# -eq 1 ]] || usage; down "$1" ;;
  *) usage ;;
esac
