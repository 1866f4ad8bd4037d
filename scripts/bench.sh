#!/usr/bin/env bash
# The install benchmark: in one Wine prefix, times the whole install run of setup.exe (driven
# through its dialogs from the sample CD) phase by phase against a bare program that makes the
# same system calls in the same order, and prints a table of medians, best times and ratios,
# then the longest time the copy dialog's thread went without taking its messages in a run.
# It measures; it never fails on a figure.
#
#   bash scripts/bench.sh [--rounds N] [--probe-rounds N]   (21 and 5 rounds when not given)
#
# With --startup first, the start-up benchmark instead: setup.exe from the CD to its menu's first
# complete paint against a bare program that shows the same picture (tools/bench/bare_menu.cpp)
# and Wine's notepad, median, best and ratios over 21 starts, then a traced run that breaks the
# start down (tools/bench/startup_trace.py). BSM_STARTUP_BEFORE names an earlier setup.exe to
# set beside it.
#
#   bash scripts/bench.sh --startup [--rounds N] [--trace N]   (21 and 5 when not given)
#
# Builds what it needs (presets native and win64, or the folders BSM_NATIVE_BUILD and
# BSM_WIN64_BUILD), lays out the sample CD, starts the Wine bench (BSM_BENCH_DIR, default
# build/bench-install; on BSM_DISPLAY if given, else a free display), runs tools/bench/install_bench.exe and stops
# the bench again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=lib.sh
. "$root/scripts/lib.sh"

native=${BSM_NATIVE_BUILD:-build/native}
win64=${BSM_WIN64_BUILD:-build/win64}

configure() {  # preset, folder
  [[ -f $2/CMakeCache.txt ]] || cmake --preset "$1" -B "$2" >/dev/null
}
configure native "$native"
configure win64 "$win64"
cmake --build "$native" --target mkcd >/dev/null
cmake --build "$win64" --target setup install_bench bare_install startup_bench bare_menu \
  bsmw_stub dxsetup_stub >/dev/null

BSM_BENCH_DIR=${BSM_BENCH_DIR:-build/bench-install}
export BSM_BENCH_DIR
bsm_bench_up >/dev/null
"$native/tools/mkcd/mkcd" --out "$BSM_CD_DIR" --setup "$win64/setup.exe" --stubs "$win64/stubs" >/dev/null

if [[ ${1:-} == --startup ]]; then
  shift
  rounds=21 trace=5
  while [[ $# -gt 0 ]]; do
    case $1 in
      --rounds) rounds=$2; shift 2 ;;
      --trace) trace=$2; shift 2 ;;
      *) echo "usage: bench.sh --startup [--rounds N] [--trace N]" >&2; exit 2 ;;
    esac
  done
  before=()
  if [[ -n ${BSM_STARTUP_BEFORE:-} ]]; then
    mkdir -p "$BSM_BENCH_DIR/before"
    cp "$BSM_STARTUP_BEFORE" "$BSM_BENCH_DIR/before/setup.exe"
    before=(--before "$("$BSM_WINE64" winepath -w "$BSM_BENCH_DIR/before/setup.exe" 2>/dev/null)")
  fi
  echo "load before: $(uptime)"
  "$BSM_WINE64" "$win64/startup_bench.exe" --rounds "$rounds" "${before[@]}" \
    2> >(grep -v '^wine: ' >&2)
  echo "load after: $(uptime)"
  WINEDEBUG=+pid,+timestamp,+loaddll,+debugstr "$BSM_WINE64" "$win64/startup_bench.exe" \
    --trace "$trace" "${before[@]}" 2>"$BSM_BENCH_DIR/startup_trace.txt" >/dev/null
  python3 tools/bench/startup_trace.py "$BSM_BENCH_DIR/startup_trace.txt"
  exit 0
fi

# Into a file, not a pipe: the shell windows that each install opens inherit the output and
# would hold a pipe open after the bench has ended.
out=$BSM_BENCH_DIR/install_bench.txt
rc=0
"$BSM_WINE64" "$win64/install_bench.exe" "$@" >"$out" 2>"$BSM_BENCH_DIR/install_bench.err" || rc=$?
cat "$out"
[[ $rc -eq 0 ]] || { grep -v '^wine: ' "$BSM_BENCH_DIR/install_bench.err" >&2 || true; exit "$rc"; }
