#!/usr/bin/env bash
# Saves a picture of every filter, geometry and script dialog, shown on a
# real X server (Xvfb), into the folder given (default: screenshots/dialogs).
# Uses the test build; run scripts/test.sh once before.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${LUMINI_TEST_BUILD:-$root/build/test}"
out=$(realpath -m "${1:-$root/screenshots/dialogs}")
mkdir -p "$out"
cmake --build "$build" --target test_dialogs >/dev/null
LUMINI_SCREENSHOTS="$out" QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi ${LUMINI_DPI:-96}" \
  "$build/tests/test_dialogs" --gtest_filter='DialogLayoutTest.*' --gtest_brief=1
echo "dialog screenshots in $out"
