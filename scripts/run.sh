#!/usr/bin/env bash
# Sets up, builds the editor (Release) and starts it, optionally on an image:
#   scripts/run.sh [image]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMINI_TESTS=OFF -DLUMINI_BENCH=OFF >/dev/null
cmake --build "$build" --target lumini
exec "$build/bin/lumini" "$@"
