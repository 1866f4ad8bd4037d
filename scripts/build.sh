#!/usr/bin/env bash
# Configures and builds every preset: native (the core, its tests, mkcd), win64 and win64-full
# (the programs that run under Wine), win32 (the program that ships). Then checks that the two
# setup.exe files are the Windows GUI programs they should be.
#
#   scripts/build.sh                 all presets
#   scripts/build.sh native win64    only these
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

presets=("$@")
[[ ${#presets[@]} -gt 0 ]] || presets=(native win64 win64-full win32)

# Every preset is tried, and each as far as it goes (ninja -k 0), even when something fails: one
# run shows all that is broken, and what did build can still be tested.
broken=()
for preset in "${presets[@]}"; do
  echo "== build: $preset"
  if ! { cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -- -k 0; }; then
    broken+=("$preset")
  fi
done

# What `file` must say of each setup.exe that was built.
declare -A want=(
  [win32]="PE32 executable (GUI) Intel 80386"
  [win64]="PE32+ executable (GUI) x86-64"
)
status=0
if [[ ${#broken[@]} -gt 0 ]]; then
  echo "FAIL: the build failed for: ${broken[*]}" >&2
  status=1
fi
for preset in "${presets[@]}"; do
  [[ -n ${want[$preset]:-} ]] || continue
  exe=build/$preset/setup.exe
  got=$(file -b "$exe" 2>&1 || true)
  if [[ $got == "${want[$preset]}"* ]]; then
    echo "ok: $exe is $got"
  else
    echo "FAIL: $exe should be \"${want[$preset]}\", file says: $got" >&2
    status=1
  fi
done
exit $status
