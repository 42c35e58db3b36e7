#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UBSan in build-test/ and runs
# every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVIK_SANITIZE=ON -DORVIK_BENCH=OFF
cmake --build build-test -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-test --output-on-failure -j "$jobs" "$@"
# A minute of fuzzing of the bridge's receive path, in a clang build of its own.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVIK_FUZZ=ON
cmake --build build-fuzz -j "$jobs" --target bridge_receive_fuzz
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
build-fuzz/bin/bridge_receive_fuzz -max_total_time=60 -max_len=65536 \
  -artifact_prefix=build-fuzz/ "$corpus" tests/fuzz/receive_corpus
