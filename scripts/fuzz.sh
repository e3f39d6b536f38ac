#!/usr/bin/env bash
# Builds the machine-file reader's fuzzer with clang and runs it for a while;
# any finding fails. Usage: scripts/fuzz.sh [build-dir] [seconds]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-fuzz}
seconds=${2:-60}
bash "$here/scripts/deps.sh"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTM_BUILD_FUZZ=ON -DTM_BUILD_UI=OFF -DTM_BUILD_BENCH=OFF -DTM_SANITIZE=address,undefined >/dev/null
cmake --build "$build" -j "$(nproc)" --target read_machine_file_fuzz
# New inputs go to a corpus of the build; the committed seeds stay as they are.
corpus=$build/fuzz-corpus
mkdir -p "$corpus"
cd "$build"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$build/files/fuzz/read_machine_file_fuzz" "$corpus" "$here/files/fuzz/seeds" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1
