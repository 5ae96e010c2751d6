#!/usr/bin/env bash
# Installs what is missing, builds the release executable and runs it on the sample project.
# Extra arguments go to the engine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/release"
"$root/scripts/install-deps.sh"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target ozmar
if [ $# -eq 0 ]; then
  # The start-up sequence does not exist yet: show the usage text.
  set -- --help
fi
exec "$build/bin/ozmar" "$@"
