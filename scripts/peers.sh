#!/usr/bin/env bash
# Builds the peer benchmark (Release, with OpenCV) and runs it: our
# operations against OpenCV's on one 6000 x 4000 picture, 1 and 2 threads.
# Arguments go to the benchmark: [--runs N] [--threads 1,2] [--filter TEXT] [--slow]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" --bench
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMINI_TESTS=OFF -DLUMINI_BENCH=ON >/dev/null
cmake --build "$build" --target peers
"$build/bench/peers" "$@"
