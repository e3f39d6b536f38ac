#!/usr/bin/env bash
# The machine in the browser. Usage: scripts/web.sh [work-dir] [--tests] [--page] [--browser]
#   --tests    the engine's, the files' and the checker's test programs built
#              with em++ and run under Node, case by case as CTest runs them
#   --page     web/turing.html built into work-dir/turing.html
#   --browser  the page's tests in headless Chromium (builds the page first)
# With no choice, all three. Needs scripts/deps.sh's packages.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$here/build-web}
shift || true
tests=0 page=0 browser=0
for a in "$@"; do
  case $a in
    --tests) tests=1 ;; --page) page=1 ;; --browser) browser=1 ;;
    *) echo "unknown option $a" >&2; exit 2 ;;
  esac
done
[ $((tests + page + browser)) -eq 0 ] && tests=1 page=1 browser=1
[ $browser -eq 1 ] && page=1
jobs=$(nproc)
# Emscripten's optimiser is a Node program that finds its modules here.
export NODE_PATH=/usr/share/nodejs
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

if [ $tests -eq 1 ]; then
  echo "== the test programs on WebAssembly, under Node"
  # CMake runs each program through Node; emcmake would add a flag that Node 20 refuses.
  cmake -S "$here/web" -B "$work/tests" -DCMAKE_TOOLCHAIN_FILE=$toolchain -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" -DTM_WEB_TESTS=ON -DTM_WERROR=ON >/dev/null
  cmake --build "$work/tests" -j "$jobs"
  # Left out, each for its reason:
  #  - named pipes: Node's file system has none, so a pipe is made but never opened as one;
  exclude='Pipe|Paths\.EachKindOfPathIsReadOrToldApart|AMachineThatDoesNotLoadSaysWhy|EveryProblemOfAMachineHasItsWords'
  ctest --test-dir "$work/tests" --output-on-failure -j "$jobs" --timeout 600 -E "$exclude"
fi

if [ $page -eq 1 ]; then
  echo "== the page"
  cmake -S "$here/web" -B "$work/page" -DCMAKE_TOOLCHAIN_FILE=$toolchain -DCMAKE_BUILD_TYPE=Release \
    -DTM_WERROR=ON >/dev/null
  cmake --build "$work/page" -j "$jobs" --target turing_module
  node "$here/web/page/build.mjs" "$work/page/module/turing_module.js" "$work/turing.html"
  echo "$work/turing.html: $(stat -c %s "$work/turing.html") bytes"
fi

if [ $browser -eq 1 ]; then
  echo "== the page in headless Chromium"
  node "$here/web/tests/page-test.mjs" "$work/turing.html" "$here" "$work/browser"
fi
