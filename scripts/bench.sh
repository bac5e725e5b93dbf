#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them; extra arguments go to every
# benchmark binary, e.g. scripts/bench.sh --benchmark_filter=ToneMap
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMINI_TESTS=OFF -DLUMINI_BENCH=ON >/dev/null
cmake --build "$build"
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
