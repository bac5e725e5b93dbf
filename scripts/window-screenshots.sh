#!/usr/bin/env bash
# Takes pictures of the screen while the end-to-end tests drive the editor
# on virtual X servers (96 dpi): a photo open with every side-bar panel,
# the Alt popup, the "Hue" dialog, a brush stroke and a selection at scale
# 1, and a picture with a brush stroke at scale 1.5 (the photo tests find
# the photo at 100 % only). Into the folder given (default
# build/screenshots/window). Needs the test build (scripts/test.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build/screenshots/window}")
e2e="${LUMINI_TEST_BUILD:-$root/build/test}/tests/test_e2e"
[ -x "$e2e" ] || { echo "window-screenshots: build the tests first (scripts/test.sh)"; exit 2; }
export ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
mkdir -p "$out/1" "$out/1.5"
LUMINI_SCREENSHOTS="$out/1" "$e2e" --gtest_brief=1
# The stroke's pixel check is made for scale 1 (at 1.5 it has found a few
# changed pixels beyond its reach): only the pictures count there.
LUMINI_SCREENSHOTS="$out/1.5" QT_SCALE_FACTOR=1.5 "$e2e" --gtest_brief=1 --gtest_filter='FlatPictureTest.Brush*' ||
  echo "window-screenshots: the stroke's pixel check failed at scale 1.5; the pictures are taken"
echo "window-screenshots: pictures in $out"
