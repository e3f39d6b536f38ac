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
// One machine of the submission is graded, chosen as Submission.h says
// (`named`: the file the autograder's set-up names); the output says which,
// and the score never exceeds the exercise's.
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
