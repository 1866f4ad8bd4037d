#!/usr/bin/env bash
# Configures and builds every preset: native (the core, its tests, mkcd), win64 (the
# instrumented demo and the tests of both editions, run under wine64), win64-full (the
# instrumented full edition), win32 (the program that ships) and win32-full (the full edition
# built the same way). Then checks that each setup.exe is the
# Windows GUI program it should be.
#
#   scripts/build.sh                 all presets
#   scripts/build.sh native win64    only these
#
# The presets are configured side by side (each configure is one busy core at most and mostly
# waits on the compiler checks) and built one after another, each with every core.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# A compiler cache where ccache is installed: the two editions of one word size share every object
# but app/edition.cpp, so on a fresh machine each -full preset is built from the cache its twin
# just filled. It applies when a preset is first configured; a caller's own settings stand.
if command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
  export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-ccache}
  export CCACHE_DIR=${CCACHE_DIR:-$root/build/ccache} CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
fi

presets=("$@")
[[ ${#presets[@]} -gt 0 ]] || presets=(native win64 win64-full win32 win32-full)
logs=build/build-logs
mkdir -p "$logs"

# The C++ sources are kept as .clang-format says (reformat with `clang-format -i FILE`): a file
# that is not fails this script, after the build. Checked in a git checkout, on the files git
# tracks.
formatted=yes
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t sources < <(git -C "$root" ls-files '*.cpp' '*.cc' '*.h')
  if ! clang-format --dry-run -Werror "${sources[@]}" >"$logs/format.log" 2>&1; then
    formatted=no
  fi
fi

# A setup.exe from an earlier build must never be what gets tested: it goes before the build,
# so that one that fails leaves none.
for preset in "${presets[@]}"; do
  rm -f "build/$preset/setup.exe" "build/$preset/setup.exe.debug"
done

declare -A configured=()
pids=()
for preset in "${presets[@]}"; do
  cmake --preset "$preset" >"$logs/$preset-configure.log" 2>&1 &
  pids+=("$!")
done
for i in "${!presets[@]}"; do
  if wait "${pids[$i]}"; then
    configured[${presets[$i]}]=yes
  else
    echo "== configure: ${presets[$i]} FAILED" >&2
    cat "$logs/${presets[$i]}-configure.log" >&2
  fi
done

# Every configured preset is built as far as it goes (ninja -k 0), even when something fails:
# one run shows all that is broken, and what did build can still be tested. A program whose
# build failed is removed, so that no older copy of it is run.
broken=()
for preset in "${presets[@]}"; do
  echo "== build: $preset"
  if [[ -z ${configured[$preset]:-} ]]; then
    broken+=("$preset")
    continue
  fi
  if ! cmake --build --preset "$preset" -- -k 0; then
    broken+=("$preset")
    while read -r stale; do
      echo "   removed, as its build failed: build/$preset/$stale"
      rm -f "build/$preset/$stale"
    done < <(ninja -C "build/$preset" -n -d explain 2>&1 |
             sed -nE 's/^ninja explain: (output )?([^ ]+\.exe) (is dirty|doesn.t exist)$/\2/p' | sort -u)
  fi
done

# What `file` must say of each setup.exe that was built.
declare -A want=(
  [win32]="PE32 executable (GUI) Intel 80386"
  [win32-full]="PE32 executable (GUI) Intel 80386"
  [win64]="PE32+ executable (GUI) x86-64"
  [win64-full]="PE32+ executable (GUI) x86-64"
)
status=0
if [[ $formatted == no ]]; then
  echo "FAIL: these files are not formatted as .clang-format says (clang-format -i FILE):" >&2
  grep -oE '^[^:]+\.(cpp|cc|h):' "$logs/format.log" | sort -u | sed 's/:$//; s/^/  /' >&2
  status=1
fi
if [[ ${#broken[@]} -gt 0 ]]; then
  echo "FAIL: the build failed for: ${broken[*]}" >&2
  status=1
fi
for preset in "${presets[@]}"; do
  [[ -n ${want[$preset]:-} ]] || continue
  exe=build/$preset/setup.exe
  got=$(file -b "$exe" 2>&1 || true)
  if [[ $got == "${want[$preset]}"* ]]; then
    echo "ok: $exe is $got, $(stat -c %s "$exe") bytes"
  else
    echo "FAIL: $exe should be \"${want[$preset]}\", file says: $got" >&2
    status=1
  fi
done
exit $status
