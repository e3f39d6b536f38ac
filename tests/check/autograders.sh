#!/usr/bin/env bash
# The autograder folders of examples/ as Gradescope and GitHub Classroom run
# them, with the turing-check of this build: a right, a wrong and an empty
# submission, and the results each leaves.
#   autograders.sh TURING-CHECK EXAMPLES-DIR WORK-DIR
set -euo pipefail
tool=$1 examples=$2 work=$3
export PATH="$(dirname "$tool"):$PATH"
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
right=$examples/increment-model.vx0
wrong=$(dirname "$0")/cases/increment-class/work/b-no-carry.vx0

# The folders are copied as a teacher copies them (cp -r keeps a link a
# link), so their example exercise is a file of its own, the same as the
# one beside the examples.
for copy in "$examples/gradescope/increment.toml" "$examples/github-classroom/.github/exercise.toml"; do
  [ -f "$copy" ] && [ ! -L "$copy" ] || fail "$copy is not a file of its own"
  cmp -s "$copy" "$examples/increment.toml" || fail "$copy differs from examples/increment.toml"
done

# Gradescope: the zip's content under /autograder/source, the work under submission/.
gradescope() {  # name, then the machine files of the submission
  local root=$work/$1; shift
  mkdir -p "$root/submission/папка ученика"
  cp -r "$examples/gradescope" "$root/source"
  # The set-up may name the file to grade: machine=NAME in run_autograder.
  [ -n "${named:-}" ] && sed -i "s/^machine=\"\"$/machine=\"$named\"/" "$root/source/run_autograder"
  for f in "$@"; do cp "$f" "$root/submission/папка ученика/"; done
  AUTOGRADER_ROOT=$root "$root/source/run_autograder" >/dev/null 2>&1 || fail "run_autograder exited $?"
  echo "$root/results/results.json"
}
results=$(gradescope right "$right")
python3 - "$results" <<'PY' || fail "right submission: $results"
import json, sys
r = json.load(open(sys.argv[1]))
assert r["score"] == 6, r["score"]
assert len(r["tests"]) == 6
assert all(t["status"] == "passed" and t["score"] == t["max_score"] == 1 for t in r["tests"]), r["tests"]
PY
results=$(gradescope wrong "$wrong")
python3 - "$results" <<'PY' || fail "wrong submission: $results"
import json, sys
r = json.load(open(sys.argv[1]))
assert r["score"] == 2, r["score"]
failed = [t for t in r["tests"] if t["status"] == "failed"]
assert len(failed) == 4 and all(t["score"] == 0 and "НЕ ПРОЙДЕН" in t["output"] for t in failed), failed
assert r["output"].split("\n")[0].endswith("пройдено случаев: 2 из 6"), r["output"]
assert r["output"].endswith("Оценена машина «./папка ученика/b-no-carry.vx0»."), r["output"]
PY
# Several files of one student: one machine is graded, never more than the most.
cp "$right" "$work/копия.vx0"
results=$(gradescope right-and-copy "$right" "$work/копия.vx0")
python3 - "$results" <<'PY' || fail "right submission with a copy: $results"
import json, sys
r = json.load(open(sys.argv[1]))
assert r["score"] == 6, r["score"]
assert len(r["tests"]) == 6 and sum(t["max_score"] for t in r["tests"]) == 6, r["tests"]
assert "оценена одна, лучшая: «./папка ученика/increment-model.vx0»" in r["output"], r["output"]
PY
results=$(gradescope right-and-draft "$wrong" "$right")
python3 - "$results" <<'PY' || fail "right submission with a wrong draft: $results"
import json, sys
r = json.load(open(sys.argv[1]))
assert r["score"] == 6 and len(r["tests"]) == 6, r
assert "Не оценены: «./папка ученика/b-no-carry.vx0» (пройдено 2 из 6)" in r["output"], r["output"]
PY
results=$(named=b-no-carry.vx0 gradescope named-draft "$wrong" "$right")
python3 - "$results" <<'PY' || fail "the file the set-up names: $results"
import json, sys
r = json.load(open(sys.argv[1]))
assert r["score"] == 2 and len(r["tests"]) == 6, r
assert "её файл назван в настройке автопроверки" in r["output"], r["output"]
PY
results=$(gradescope empty)
python3 - "$results" <<'PY' || fail "empty submission: $results"
import json, sys
r = json.load(open(sys.argv[1]))
assert r["score"] == 0 and "не найдено ни одного файла машины" in r["output"], r
PY

# GitHub Classroom: the workflow's command in a student's repository.
command=$(python3 - "$examples/github-classroom/.github/workflows/classroom.yml" <<'PY'
import sys, yaml
flow = yaml.safe_load(open(sys.argv[1]))
steps = flow["jobs"]["run-autograding-tests"]["steps"]
print(next(s["with"]["command"] for s in steps if s.get("id") == "turing-check"))
PY
)
classroom() {  # name, then the machine files of the student's repository; prints the exit code
  local repo=$work/classroom-$1; shift
  mkdir -p "$repo/решение/черновики"
  cp -r "$examples/github-classroom/.github" "$repo/.github"
  cp "$right" "$repo/.github/reference-not-checked.vx0"  # a teacher's file in .github is not a student's
  # The first file is the student's answer, the others older attempts beside it.
  cp "$1" "$repo/решение/"; shift
  for f in "$@"; do cp "$f" "$repo/решение/черновики/"; done
  # The teacher may name the file to grade at the end of the command.
  (cd "$repo" && eval "$command ${named:+--submission-machine $named}" >/dev/null) && echo 0 || echo $?
}
junit() { echo "$work/classroom-$1/turing-check.xml"; }
[ "$(classroom right "$right")" = 0 ] || fail "classroom: the right machine does not pass"
[ "$(classroom wrong "$wrong")" = 1 ] || fail "classroom: the wrong machine passes"
grep -q 'failures="4"' "$(junit wrong)" || fail "classroom: no JUnit report"
grep -q 'reference-not-checked' "$(junit wrong)" && fail "classroom: .github was checked"
# One student's repository: one machine is graded, a wrong draft beside the answer costs nothing.
[ "$(classroom right-and-draft "$right" "$wrong")" = 0 ] || fail "classroom: a wrong draft fails the right machine"
grep -q 'оценена одна, лучшая: «./решение/increment-model.vx0»' "$(junit right-and-draft)" ||
  fail "classroom: the JUnit report does not say which machine was graded"
grep -q '<testsuite name="./решение/черновики/b-no-carry.vx0"' "$(junit right-and-draft)" &&
  fail "classroom: the draft's cases are in the JUnit report"
[ "$(named=b-no-carry.vx0 classroom named-draft "$right" "$wrong")" = 1 ] ||
  fail "classroom: the file the command names is not the one graded"
grep -q 'её файл назван в настройке автопроверки' "$(junit named-draft)" || fail "classroom: the named file is not said"
# Machines of other programs are a student's too.
jflap=$(dirname "$0")/cases/mixed-tools-increment/work/b-jflap.jff
[ "$(classroom foreign "$jflap" "$wrong")" = 0 ] || fail "classroom: a JFLAP machine is not graded"
grep -q '<testsuite name="./решение/b-jflap.jff" tests="6" failures="0"' "$(junit foreign)" ||
  fail "classroom: the JFLAP machine is not the one graded"
echo "autograders: ok"
