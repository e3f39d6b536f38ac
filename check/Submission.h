#pragma once

#include "Check.h"
#include "Exercise.h"

#include <string>
#include <vector>

// A submission is one student's work: one machine of it is graded, whatever
// else the student handed in. That is the machine whose file the set-up
// names (`named`: a file name, or a path ending in it), else the only one,
// else the one that scores best (the first of those that score the same).
// Gradescope's results and the class check of one submission both choose so.

// What the choice needs of one machine.
struct SubmissionMachine {
    std::string Name;
    double Score = 0;  // the weights of the cases passed
    int Passed = 0;
    int Cases = 0;        // the exercise's
    std::string Problem;  // why the machine was not checked
};

SubmissionMachine ScoredMachine(const Exercise& exercise, const MachineResult& result);

struct SubmissionChoice {
    int Graded = -1;    // an index into the machines; -1 for none
    std::string Which;  // which machine, why that one, and the others' counts
};

SubmissionChoice ChooseGraded(const std::vector<SubmissionMachine>& machines, const std::string& named);
