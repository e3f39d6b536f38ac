#!/usr/bin/env bash
# A student's folder that cannot be read, deep in a class, is told, and the
# check exits 2 before anything runs: the verdicts would not be the whole
# class's. Root reads every folder, so there the test skips (exit 77).
#   unreadable-folder.sh TURING-CHECK SOURCE-DIR WORK-DIR
set -euo pipefail
tool=$1 source=$2 work=$3
if [ "$(id -u)" -eq 0 ]; then
  echo "SKIPPED: run as root, every folder can be read"
  exit 77
fi
rm -rf "$work" && mkdir -p "$work/class/locked" "$work/class/open"
cp "$source/examples/increment-model.vx0" "$work/class/open/"
cp "$source/examples/increment-model.vx0" "$work/class/locked/"
chmod 000 "$work/class/locked"
trap 'chmod 755 "$work/class/locked"' EXIT
status=0
"$tool" --summary "$source/examples/increment.toml" "$work/class" >"$work/out.txt" 2>"$work/err.txt" || status=$?
[ "$status" -eq 2 ] || { echo "FAIL: exit $status, expected 2" >&2; exit 1; }
grep -q "^turing-check: $work/class/locked: нет доступа\$" "$work/err.txt" || { echo "FAIL: $(cat "$work/err.txt")" >&2; exit 1; }
[ ! -s "$work/out.txt" ] || { echo "FAIL: a check ran: $(cat "$work/out.txt")" >&2; exit 1; }
echo "unreadable folder: ok"
