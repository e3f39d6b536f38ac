#pragma once

// A teacher's look at an exercise before the class meets it: every case it
// makes, and what is probably a mistake in it.

#include "Exercise.h"

#include <string>
#include <vector>

// Every case with its input, start and what must come of it, generated
// cases too, numbered as the reports number them.
std::string CaseListText(const Exercise& exercise);

struct LintWarning {
    int Line = 0;       // of the [[case]] or [[generate]]; 0 for the whole file
    std::string Field;  // "case[2]", "generate[1]"
    std::string Text;   // Russian
};

// What probably went wrong: a reference machine that does not halt on an
// input, inputs that repeat, cases no machine can pass, a rule stricter
// than the written cases (the cells, the head or the period compared where
// no [[case]] asks for them), and cases that even the empty program passes.
// `exercise` holds its generated cases.
std::vector<LintWarning> LintExercise(const Exercise& exercise);

// "file:line: предупреждение: поле «field»: text" per warning, and the count.
std::string LintText(const std::vector<LintWarning>& warnings, const std::string& source);
