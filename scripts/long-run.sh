#!/usr/bin/env bash
# A long run of the sanitizer build for leaks and memory growth (not part
# of the test run):
#
#   scripts/long-run.sh [FILES] [CYCLES]
#
# 1. `lumini -batch` over FILES (default 100) images - copies of the test
#    files, each enlarged to 1600 x 1200 and then resized, rotated, blurred,
#    adjusted and saved - with its resident memory sampled every 0.2 s.
# 2. CYCLES (default 200) open / edit / close cycles in the offscreen editor
#    (the disabled LongRun test), which prints its heap and resident figures.
# The leak checker runs at the end of both; a reported leak fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
files=${1:-100}
cycles=${2:-200}
build="${LUMINI_TEST_BUILD:-$root/build/test}"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DLUMINI_SANITIZE=ON -DLUMINI_BENCH=ON >/dev/null
nice cmake --build "$build" -j 2 --target lumini test_app
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

work=$(mktemp -d "${TMPDIR:-/tmp}/lumini-long-run.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/out"
sources=(pngsuite_basn2c08_rgb8.png pngsuite_basn6a16_rgba16.png pngsuite_basn3p08_palette8.png
  exiftool_GPS_exif_gps_iptc.jpg libtiff_rgb-3c-16b.tiff oiio_unpremult_float32_rgba.tif
  openexr_BrightRings_half_over1000.exr recurser_Landscape_6_orientation6.jpg bmpsuite_g_pal8.bmp)
for ((i = 0; i < files; ++i)); do
  s=${sources[i % ${#sources[@]}]}
  cp "$root/tests/data/$s" "$work/in/$(printf '%03d' "$i")_$s"
done
cat >"$work/script.txt" <<SCRIPT
define destination "$work/out" .png index overwrite
resize 1600x1200 pixels bicubic
rotate 7.5 ffffff bilinear
gaussianblur 2
contrast 15
saturate 10,20,30
resize 50x50 percent lanczos
SCRIPT

echo "== -batch over $files files"
start=$(date +%s%N)
"$build/bin/lumini" -batch "$work/script.txt" "$work/in"/* >"$work/batch.out" 2>"$work/batch.err" &
pid=$!
: >"$work/rss"
while kill -0 "$pid" 2>/dev/null; do
  awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null >>"$work/rss" || true
  sleep 0.2
done
status=0
wait "$pid" || status=$?
end=$(date +%s%N)
saved=$(find "$work/out" -name '*.png' | wc -l)
echo "exit code $status, $saved files saved, $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", (b - a) / 1e9 }') s"
# Resident memory (KiB) over the run: its first and last tenth, and the peak.
awk '{ v[NR] = $1 } END {
  n = NR; t = int(n / 10); if (t < 1) t = 1
  for (i = 1; i <= n; ++i) { if (v[i] > peak) peak = v[i]
    if (i <= t && v[i] > first) first = v[i]; if (i > n - t && v[i] > last) last = v[i] }
  printf "resident memory (KiB): %d samples; highest in the first tenth %d, in the last tenth %d, peak %d\n", n, first, last, peak
}' "$work/rss"
if grep -q "LeakSanitizer\|AddressSanitizer\|runtime error" "$work/batch.err"; then
  cat "$work/batch.err"
  exit 1
fi
echo "no sanitizer report"
[ "$status" -eq 0 ] && [ "$saved" -eq "$files" ] || { cat "$work/batch.err"; exit 1; }

echo "== $cycles open / edit / close cycles in the editor"
LUMINI_LONG_RUN_CYCLES=$cycles "$build/tests/test_app" --gtest_also_run_disabled_tests \
  --gtest_filter='LongRunTest.*' --gtest_brief=1
