#!/usr/bin/env bash
# Builds the fuzzers of the machine-file reader, the exercise reader and the
# readers of other simulators' files with
# clang and runs each for a while; any finding fails.
# Usage: scripts/fuzz.sh [build-dir] [seconds for each]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-fuzz}
seconds=${2:-60}
bash "$here/scripts/deps.sh"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTM_BUILD_FUZZ=ON -DTM_BUILD_UI=OFF -DTM_BUILD_BENCH=OFF -DTM_SANITIZE=address,undefined >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzzers
cd "$build"
# New inputs go to a corpus of the build; the committed seeds stay as they are.
fuzz() {
  local target=$1 seeds=$2 time=${3:-$seconds}
  local corpus=$build/fuzz-corpus-$(basename "$target")
  mkdir -p "$corpus"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$target" "$corpus" "$seeds" \
    -max_total_time="$time" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1
}
fuzz "$build/files/fuzz/read_machine_file_fuzz" "$here/files/fuzz/seeds"
fuzz "$build/check/fuzz/read_exercise_fuzz" "$here/check/fuzz/seeds"
# Other simulators' files, the registry's formats (as the build lists them):
# a share of the time each, all together as long as one.
IFS=';' read -r -a formats < "$build/formats/fuzz/formats.txt"
share=$(( (seconds + ${#formats[@]} - 1) / ${#formats[@]} ))
for format in "${formats[@]}"; do
  fuzz "$build/formats/fuzz/read_${format}_fuzz" "$here/formats/fuzz/seeds-$format" "$share"
done
