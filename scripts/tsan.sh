#!/usr/bin/env bash
# Builds with ThreadSanitizer and runs the tests that start the run worker
# (CTest label "run"). Any report fails the run. Usage: scripts/tsan.sh <build-dir>
# Only the programs of those tests are built (the target run_test_programs).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: scripts/tsan.sh <build-dir>}
bash "$here/scripts/deps.sh"
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTM_WERROR=ON \
  -DTM_SANITIZE=thread -DTM_BUILD_BENCH=OFF -DTM_BUILD_UI=ON >/dev/null
cmake --build "$build" -j "$jobs" --target run_test_programs
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$here/scripts/tsan.supp ${TSAN_OPTIONS:-}"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" -L run -j "$jobs" --output-on-failure --no-tests=error --timeout 600
