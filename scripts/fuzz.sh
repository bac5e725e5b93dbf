#!/usr/bin/env bash
# Builds one libFuzzer target and runs it for SECONDS (default 600):
#
#   scripts/fuzz.sh TARGET [SECONDS]
#
# Targets (fuzz/*_fuzz.cpp): batch_script vector_script path_file settings
# exif_raw worker_reply. The build (build/fuzz) is clang with the address
# and undefined-behaviour sanitizers and the fuzzer's coverage hooks over the
# whole core; it is not part of the test run. The run starts from the seeds
# in fuzz/corpus/TARGET and keeps what it learns in build/fuzz/corpus/TARGET;
# a crash, leak, time-out or failed check is saved in
# build/fuzz/findings/TARGET/ and ends the run with a non-zero exit code.
# Replay one with: build/fuzz/fuzz/fuzz_TARGET FILE
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
targets=(batch_script vector_script path_file settings exif_raw worker_reply)
target=${1:-}
seconds=${2:-600}
if [[ ! " ${targets[*]} " == *" $target "* ]] || [[ ! "$seconds" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh TARGET [SECONDS]  (TARGET: ${targets[*]})" >&2
  exit 2
fi
"$root/scripts/setup.sh" --fuzz
build="${LUMINI_FUZZ_BUILD:-$root/build/fuzz}"
CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DLUMINI_GUI=OFF -DLUMINI_TESTS=OFF -DLUMINI_BENCH=OFF -DLUMINI_FUZZ=ON >/dev/null
nice -n 10 cmake --build "$build" -j 2 --target "fuzz_$target"

corpus="$build/corpus/$target" findings="$build/findings/$target" scratch="$build/scratch/$target"
mkdir -p "$corpus" "$findings" "$scratch"
dict=()
[ -f "$root/fuzz/dict/$target.dict" ] && dict=(-dict="$root/fuzz/dict/$target.dict")
# Images the batch commands make larger than 512 MiB fail as out of memory
# (allocator_may_return_null) instead of filling the shared machine. The
# run works in an empty folder of its own, so that nothing a script names
# can be found by a relative name.
cd "$scratch"
export ASAN_OPTIONS=allocator_may_return_null=1:max_allocation_size_mb=512:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
exec nice -n 10 "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
  -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" "$corpus" "$root/fuzz/corpus/$target"
