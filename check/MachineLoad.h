#pragma once

// The kinds of problem of a machine file by the names the JSON report gives them.

#include "Exercise.h"

// "missing", "unreadable", "not_machine_file", "damaged", "alphabet_differs",
// "unsupported"; "" for none.
const char* MachineProblemKey(MachineProblem problem);
