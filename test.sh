#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest; then builds the
# engine alone with AddressSanitizer and UBSan and runs its tests again; then builds the fuzz
# targets (clang, libFuzzer) and runs each briefly on its seed corpus.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRALON_SANITIZE=ON \
  -DKESTRALON_ENGINE_ONLY=ON >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -L engine --output-on-failure -j"$jobs" --timeout 900

# A few seconds per target keeps every parser's fuzz target building and clean; longer runs:
# scripts/fuzz.sh TARGET SECONDS.
bash scripts/fuzz.sh all 5
