#!/usr/bin/env bash
# The page's figures beside the native engine's, measured in one run.
# Usage: scripts/web-bench.sh [native-build-dir] [web-work-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
work=${2:-$here/build-web}
cmake --build "$build" -j "$(nproc)" --target engine_speed_bench
bash "$here/scripts/web.sh" "$work" --page
node "$here/web/bench/page-bench.mjs" "$work/turing.html" "$build/bench/engine_speed_bench" "$work/bench"
# Machines from links: a large machine and links that unpack beyond a machine file.
node "$here/web/bench/link-bench.mjs" "$work/turing.html" "$here" "$work/bench-links"
