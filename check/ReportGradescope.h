#pragma once

#include "Check.h"
#include "Exercise.h"

#include <memory>
#include <string>

// The results file of Gradescope's autograder (results.json): a test per
// case with its weight from the exercise as max_score, the score earned,
// passed or failed, and the detail of a failure as its output; the total
// score and a line of counts for the whole submission.
//
// A submission is one student's work: one machine is graded, whatever else
// the student handed in. That is the machine whose file the autograder's
// set-up names (`named`: a file name, or a path ending in it), else the only
// one, else the one that scores best (the first of those that score the
// same); the output says which, and the score never exceeds the exercise's.
class GradescopeReport {
public:
    explicit GradescopeReport(const Exercise& exercise, std::string named = {});
    ~GradescopeReport();
    void Add(const MachineResult& result);
    std::string Text() const;

private:
    struct Data;
    std::unique_ptr<Data> data_;
};
