#!/usr/bin/env bash
# Builds every test optimized (RelWithDebInfo) with ThreadSanitizer and runs them under ctest, so
# that faults which only an optimizer or a thread schedule shows fail too. Build dir build/tsan.
# Extra arguments go to ctest (for example: -R WorkerThreadPool).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/tsan"
"$root/scripts/install-deps.sh"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DOZMAR_TESTS=ON -DOZMAR_TSAN=ON >/dev/null
fi
t0=$(date +%s)
cmake --build "$build"
t1=$(date +%s)
status=0
# A report fails its test: TSan ends the process with exit code 66 when it has reported anything.
TSAN_OPTIONS="second_deadlock_stack=1 history_size=4" \
  ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@" || status=$?
t2=$(date +%s)
echo "build time: $((t1 - t0)) s, test time: $((t2 - t1)) s"
exit $status
