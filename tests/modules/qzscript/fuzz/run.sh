#!/usr/bin/env bash
# Builds the QZScript libFuzzer harness with clang and runs it. Extra arguments go to libFuzzer;
# by default a bounded run: ./run.sh -runs=100000, or ./run.sh -max_total_time=600 for longer.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../../.." && pwd)"
build="$root/build/fuzz"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$build" --target qzscript_fuzzer
mkdir -p "$build/corpus"
args=("$@")
if [ ${#args[@]} -eq 0 ]; then
  args=(-runs=20000)
fi
ASAN_OPTIONS=detect_leaks=1 "$build/qzscript_fuzzer" -max_len=4096 "${args[@]}" "$build/corpus"
