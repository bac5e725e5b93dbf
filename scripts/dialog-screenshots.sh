#!/usr/bin/env bash
# Takes a picture of every dialog under a virtual X server, at 96
# dots per inch and at scale 1.5, into the folder given (default
# build/screenshots). Needs the test build (scripts/test.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build/screenshots}")
tests="${LUMINI_TEST_BUILD:-$root/build/test}/tests/test_dialogs"
[ -x "$tests" ] || { echo "dialog-screenshots: build the tests first (scripts/test.sh)"; exit 2; }
export ASAN_OPTIONS=detect_leaks=0
mkdir -p "$out"
for scale in 1 1.5; do
  xvfb-run -a -s "-screen 0 1600x1200x24 -dpi 96" env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale \
    LUMINI_SCREENSHOT_DIR="$out" "$tests" --gtest_filter='*DialogLayoutTest.*' --gtest_brief=1
done
echo "dialog-screenshots: pictures in $out"
