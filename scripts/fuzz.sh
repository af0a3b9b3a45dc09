#!/usr/bin/env bash
# Runs one libFuzzer target, or every one with "all", for SECONDS each (default 60), from the seed
# corpus in fuzz/corpus/<target>. The fuzz build lives in build-fuzz (clang, ASan and UBSan).
# New inputs go to build-fuzz/corpus/<target>; a crash, leak or hang stops the run with its input
# in build-fuzz/artifacts/<target>/ (copy it into the seed corpus once it is fixed).
#   scripts/fuzz.sh TARGET|all [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh TARGET|all [SECONDS]}
seconds=${2:-60}
build=${KESTRALON_FUZZ_BUILD:-build-fuzz}

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRALON_FUZZ=ON \
    -DKESTRALON_BENCH=OFF $(command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache) >/dev/null
fi

if [ "$target" = all ]; then
  targets=$(cd fuzz && ls *_fuzz.cpp | sed 's/_fuzz\.cpp$//')
  cmake --build "$build" -j"$(nproc)" >/dev/null
else
  targets=$target
  cmake --build "$build" -j"$(nproc)" --target "fuzz_$target" >/dev/null
fi

for t in $targets; do
  seeds=fuzz/corpus/$t
  work=$build/corpus/$t
  artifacts=$build/artifacts/$t
  mkdir -p "$work" "$artifacts" "$seeds"
  dict=()
  if [ -f "fuzz/dict/$t.dict" ]; then dict=(-dict="fuzz/dict/$t.dict"); fi
  echo "fuzz $t: ${seconds}s"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/fuzz_$t" "$work" "$seeds" "${dict[@]}" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" 2>"$build/fuzz-$t.log" || {
    tail -n 60 "$build/fuzz-$t.log"
    echo "fuzz $t: FAILED (input in $artifacts/)" >&2
    exit 1
  }
  grep -E "^stat::number_of_executed_units|^Done" "$build/fuzz-$t.log" | tr '\n' ' '
  echo
done
