#!/usr/bin/env bash
# Takes pictures of the main window under a virtual X server, driven with
# real keys: a photo open with every side-bar panel, the Alt popup, the
# Adjust submenu and the "Hue" dialog. Into the folder given (default
# build/screenshots/window). Needs the test build (scripts/test.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build/screenshots/window}")
bin="${LUMINI_TEST_BUILD:-$root/build/test}/bin"
[ -x "$bin/lumini" ] || { echo "window-screenshots: build the tests first (scripts/test.sh)"; exit 2; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"; rm -f "$bin/lumini.ini"' EXIT
cp "$root/tests/data/recurser_Landscape_1_orientation1.jpg" "$work/photo.jpg"
# Every side-bar panel shown.
printf '[Main]\nToolWindows=31\n' >"$bin/lumini.ini"
export ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=xcb
for scale in 1 1.5; do
  QT_SCALE_FACTOR=$scale xvfb-run -a -s "-screen 0 1600x1000x24 -dpi 96" "$root/tests/e2e/drive.sh" \
    "$bin/lumini" "$work/photo.jpg" "sleep 4" "shot $out/main-$scale.png" "key a" "key alt" "shot $out/popup-$scale.png" \
    "key Down Down Down Down Down Right" "shot $out/adjust-menu-$scale.png" "key Down Down Down Down Down Return" \
    "wait Hue" "shot $out/hue-dialog-$scale.png" "key Escape" "key ctrl+q"
done
echo "window-screenshots: pictures in $out"
