/*
 * Turns check results into the few numbers a grading choice needs, then picks one machine of a
 * submission and words the reason. ScoredMachine condenses one MachineResult at a time, and
 * ChooseGraded compares the collected list. The index it returns refers to that list, so the
 * caller must keep the order unchanged.
 */
#include "Submission.h"

#include "CheckTexts.h"
#include "ShownName.h"

namespace {

// The match has to start at a path component: "a.vx0" fits "work/a.vx0" but not "work/ba.vx0",
// because the character before the suffix must be a slash.
bool Names(const std::string& path, const std::string& named)
{
    return path == named || (path.size() > named.size() && path.compare(path.size() - named.size(), named.size(), named) == 0 &&
                             path[path.size() - named.size() - 1] == '/');
}

std::string Other(const SubmissionMachine& m)
{
    if (!m.Problem.empty())
        return OtherUncheckedText(ShownName(m.Name), m.Problem);
    return OtherMachineText(ShownName(m.Name), m.Passed, m.Cases);
}

}  // namespace

SubmissionMachine ScoredMachine(const Exercise& exercise, const MachineResult& result)
{
    SubmissionMachine m;
    m.Name = result.Name;
    m.Cases = static_cast<int>(exercise.Cases.size());
    if (result.Damaged)
        m.Problem = result.Problem;
    for (const CaseResult& r : result.Cases) {
        // A part of a file's cases knows each case's place in the exercise.
        if (!r.Passed || r.Index >= exercise.Cases.size())
            continue;
        ++m.Passed;
        m.Score += exercise.Cases[r.Index].Weight;
    }
    return m;
}

SubmissionChoice ChooseGraded(const std::vector<SubmissionMachine>& machines, const std::string& named)
{
    SubmissionChoice choice;
    // Compares by score, then by cases passed. Both comparisons are strict, so the earlier machine
    // keeps a full tie. The result is -1 when no machine satisfies the predicate.
    auto best = [&](auto&& among) {
        int top = -1;
        for (size_t i = 0; i < machines.size(); ++i) {
            const SubmissionMachine& m = machines[i];
            if (among(m) && (top < 0 || m.Score > machines[static_cast<size_t>(top)].Score ||
                             (m.Score == machines[static_cast<size_t>(top)].Score &&
                              m.Passed > machines[static_cast<size_t>(top)].Passed)))
                top = static_cast<int>(i);
        }
        return top;
    };
    if (!named.empty()) {
        choice.Graded = best([&](const SubmissionMachine& m) { return Names(m.Name, named); });
        choice.Which = choice.Graded >= 0 ? GradedNamedText(ShownName(machines[static_cast<size_t>(choice.Graded)].Name))
                                          : NamedMissingText(ShownName(named)) + " ";
    }
    // A name that matched nothing falls through to the ordinary choice. Which then already holds
    // the notice about the missing name, so the reason is appended to it.
    if (choice.Graded < 0 && machines.size() == 1) {
        choice.Graded = 0;
        choice.Which += GradedOnlyText(ShownName(machines.front().Name));
    } else if (choice.Graded < 0 && !machines.empty()) {
        choice.Graded = best([](const SubmissionMachine&) { return true; });
        choice.Which += GradedBestText(static_cast<int>(machines.size()),
                                       ShownName(machines[static_cast<size_t>(choice.Graded)].Name));
    }
    if (choice.Graded >= 0 && machines.size() > 1) {
        std::vector<std::string> others;
        for (size_t i = 0; i < machines.size(); ++i)
            if (static_cast<int>(i) != choice.Graded)
                others.push_back(Other(machines[i]));
        choice.Which += " " + NotGradedText(others);
    }
    return choice;
}
