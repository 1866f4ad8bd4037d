#!/usr/bin/env bash
# The install benchmark: in one Wine prefix, times the whole install run of setup.exe (driven
# through its dialogs from the sample CD) phase by phase against a bare program that makes the
# same system calls in the same order, and prints a table of medians, best times and ratios,
# then the longest time the copy dialog's thread went without taking its messages in a run.
# It measures; it never fails on a figure.
#
#   bash scripts/bench.sh [--rounds N] [--probe-rounds N]   (21 and 5 rounds when not given)
#
# Builds what it needs (presets native and win64, or the folders BSM_NATIVE_BUILD and
# BSM_WIN64_BUILD), lays out the sample CD, starts the Wine bench (BSM_BENCH_DIR, default
# build/bench-install; BSM_DISPLAY, default :89), runs tools/bench/install_bench.exe and stops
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
cmake --build "$win64" --target setup install_bench bare_install bsmw_stub dxsetup_stub >/dev/null

BSM_BENCH_DIR=${BSM_BENCH_DIR:-build/bench-install}
BSM_DISPLAY=${BSM_DISPLAY:-:89}
export BSM_BENCH_DIR BSM_DISPLAY
bsm_bench_up >/dev/null
"$native/tools/mkcd/mkcd" --out "$BSM_CD_DIR" --setup "$win64/setup.exe" --stubs "$win64/stubs" >/dev/null

# Into a file, not a pipe: the shell windows that each install opens inherit the output and
# would hold a pipe open after the bench has ended.
out=$BSM_BENCH_DIR/install_bench.txt
rc=0
"$BSM_WINE64" "$win64/install_bench.exe" "$@" >"$out" 2>"$BSM_BENCH_DIR/install_bench.err" || rc=$?
cat "$out"
[[ $rc -eq 0 ]] || { grep -v '^wine: ' "$BSM_BENCH_DIR/install_bench.err" >&2 || true; exit "$rc"; }
