#!/usr/bin/env bash
# Installs what is missing, builds the release executable and runs it on the sample project:
# headless, for one frame. Arguments, when given, go to the engine in place of that run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/release"
"$root/scripts/install-deps.sh"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target ozmar
if [ $# -eq 0 ]; then
  set -- --headless --quit --path "$root/sample"
fi
exec "$build/bin/ozmar" "$@"
