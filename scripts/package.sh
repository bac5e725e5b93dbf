#!/usr/bin/env bash
# Builds the Debian package (lumini_VERSION_ARCH.deb) from a Release build
# into the folder given (default build/package):
#   scripts/package.sh [FOLDER]
# then, on a Debian 12 machine: apt-get install ./build/package/lumini_*.deb
# LUMINI_PACKAGE_BUILD=BUILD_FOLDER packages that existing build instead of
# making the Release one (the package test uses the test build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build/package}")
build=${LUMINI_PACKAGE_BUILD:-}
if [ -z "$build" ]; then
  "$root/scripts/setup.sh"
  build="$root/build/release"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMINI_TESTS=OFF -DLUMINI_BENCH=OFF >/dev/null
  cmake --build "$build" --target lumini manpage
fi
mkdir -p "$out"
cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" >"$out/cpack.log" || { cat "$out/cpack.log"; exit 1; }
rm -rf "$out/_CPack_Packages" "$out/cpack.log"
ls "$out"/lumini_*.deb
