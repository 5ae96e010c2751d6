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
ninja -C "$build" build.ninja >/dev/null # re-globs the sources
# Each source's own compile command runs, without the target order ninja would add (a target
# that needs a linked program first would wait for libraries this mode never makes). Object
# files are never written, so every source is checked on each run; ccache answers for the
# unchanged ones.
mapfile -t objects < <(ninja -C "$build" -t targets all | grep -o '^[^:]*\.o')
mapfile -t commands < <(ninja -C "$build" -t commands -s "${objects[@]}")
failed="$build/failed-sources"
rm -f "$failed"
cd "$build"
for command in "${commands[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do
    wait -n || true
  done
  (eval "$command" || echo "$command" >>"$failed") &
done
wait
if [ -f "$failed" ]; then
  echo "clang rejected $(wc -l <"$failed") of ${#commands[@]} sources"
  exit 1
fi
echo "clang checked ${#commands[@]} sources"
