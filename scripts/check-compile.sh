#!/usr/bin/env bash
# Compiles every engine and test source with clang, checking only (-fsyntax-only, nothing is
# linked), so the tree stays buildable by a second compiler. Build dir: build/clang-syntax.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/clang-syntax"
"$root/scripts/install-deps.sh"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DOZMAR_TESTS=ON -DOZMAR_SYNTAX_ONLY=ON >/dev/null
fi
# Object files are never written in this mode, so every source is checked on each run (ccache
# answers for the unchanged ones).
mapfile -t objects < <(ninja -C "$build" -t targets all | grep -o '^[^:]*\.o')
ninja -C "$build" "${objects[@]}"
echo "clang checked ${#objects[@]} sources"
