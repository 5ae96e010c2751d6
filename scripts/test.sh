#!/usr/bin/env bash
# Installs what is missing, builds every test with sanitizers and runs them under ctest.
# Extra arguments go to ctest (for example: -R HashMap); without them the fuzzers also run a few
# seconds each as a smoke check (scripts/fuzz.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/test"
"$root/scripts/install-deps.sh"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DOZMAR_TESTS=ON -DOZMAR_SANITIZE=ON >/dev/null
fi
t0=$(date +%s)
cmake --build "$build"
t1=$(date +%s)
status=0
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@" || status=$?
t2=$(date +%s)
echo "build time: $((t1 - t0)) s, test time: $((t2 - t1)) s"
if [ $# -eq 0 ]; then
  "$root/scripts/fuzz.sh" 5 || status=$?
  echo "fuzz smoke time: $(($(date +%s) - t2)) s"
fi
exit $status
