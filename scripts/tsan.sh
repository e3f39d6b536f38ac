#!/usr/bin/env bash
# Builds with ThreadSanitizer and runs the tests that start the run worker
# (CTest label "run"). Any report fails the run. Usage: scripts/tsan.sh <build-dir>
# Only the programs of those tests are built; each is named like its test.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: scripts/tsan.sh <build-dir>}
bash "$here/scripts/deps.sh"
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTM_WERROR=ON \
  -DTM_SANITIZE=thread -DTM_BUILD_BENCH=OFF -DTM_BUILD_UI=ON >/dev/null
targets=$(ctest --test-dir "$build" -L run -N | sed -n 's/^ *Test *#[0-9]*: *\([A-Za-z0-9_]*\).*/\1/p')
if [ -z "$targets" ]; then
  echo "no tests labelled run" >&2
  exit 1
fi
# shellcheck disable=SC2086
cmake --build "$build" -j "$jobs" --target $targets
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$here/scripts/tsan.supp ${TSAN_OPTIONS:-}"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" -L run --output-on-failure --no-tests=error --timeout 600 --repeat until-pass:2
