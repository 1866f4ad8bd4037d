#!/bin/sh
# Builds the fuzz targets with clang and libFuzzer in a build tree of their own and runs each
# for a bounded time on a copy of its committed corpus. Fails when any target crashes or
# breaks an invariant; the input that did it is left in the work folder named below.
#
#   tests/fuzz/run-fuzzers.sh            about 15 s per target
#   BSM_FUZZ_SECONDS=120 tests/fuzz/run-fuzzers.sh
#   BSM_FUZZ_BUILD=/tmp/fuzz tests/fuzz/run-fuzzers.sh
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BSM_FUZZ_BUILD:-$root/build/fuzz}
seconds=${BSM_FUZZ_SECONDS:-15}

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBSM_SANITIZE=OFF >/dev/null
# The targets as tests/fuzz/CMakeLists.txt lists them.
targets=$(cat "$build/tests/fuzz/targets.txt")
[ -n "$targets" ] || { echo "no fuzz targets listed in $build/tests/fuzz/targets.txt" >&2; exit 1; }
# Only the fuzz targets: the rest of the tree is not needed here.
cmake --build "$build" --target $(for t in $targets; do printf 'fuzz_%s ' "$t"; done)

work="$build/fuzz-work"
failed=""
for t in $targets; do
  rm -rf "$work/$t"
  mkdir -p "$work/$t/corpus" "$work/$t/artifacts"
  # The committed corpus stays as it is; new inputs go to the copy.
  cp "$root/tests/fuzz/corpus/$t/"* "$work/$t/corpus/"
  echo "== fuzz_$t for ${seconds}s"
  if "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 \
       -artifact_prefix="$work/$t/artifacts/" -print_final_stats=1 \
       "$work/$t/corpus" >"$work/$t/log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$work/$t/log" || true
  else
    echo "fuzz_$t FAILED; log: $work/$t/log; inputs: $work/$t/artifacts/"
    tail -n 30 "$work/$t/log"
    failed="$failed $t"
  fi
done

if [ -n "$failed" ]; then
  echo "failing targets:$failed"
  exit 1
fi
echo "all fuzz targets ran clean"
