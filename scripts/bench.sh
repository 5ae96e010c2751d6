#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in release mode and runs them.
# Extra arguments go to Google Benchmark (for example: --benchmark_filter=HashMap).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/bench"
"$root/scripts/install-deps.sh"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOZMAR_BENCH=ON >/dev/null
fi
cmake --build "$build" --target ozmar_bench
exec "$build/bin/ozmar_bench" "$@"
