#include "ReportGradescope.h"

#include "CheckTexts.h"
#include "ClassReport.h"
#include "RussianNumbers.h"
#include "ShownName.h"
#include "Submission.h"

#include <nlohmann/json.hpp>

namespace {

// One machine of the submission, as Gradescope would see it alone.
struct Graded {
    SubmissionMachine machine;
    nlohmann::json tests = nlohmann::json::array();
};

}  // namespace

struct GradescopeReport::Data {
    const Exercise* exercise = nullptr;
    std::string named;
    double weights = 0;  // the most a machine can score
    std::vector<Graded> machines;
};

GradescopeReport::GradescopeReport(const Exercise& exercise, std::string named) : data_(std::make_unique<Data>())
{
    data_->exercise = &exercise;
    data_->named = std::move(named);
    for (const ExerciseCase& c : exercise.Cases)
        data_->weights += c.Weight;
}

GradescopeReport::~GradescopeReport() = default;

void GradescopeReport::Add(const MachineResult& m)
{
    const Exercise& ex = *data_->exercise;
    Graded g;
    g.machine = ScoredMachine(ex, m);
    if (m.Damaged) {
        g.tests.push_back({{"name", "чтение файла машины"},
                           {"score", 0.0},
                           {"max_score", data_->weights},
                           {"status", "failed"},
                           {"output", m.Name + ": " + m.Problem + ", машина не проверена"}});
    }
    for (size_t i = 0; i < m.Cases.size() && i < ex.Cases.size(); ++i) {
        const CaseResult& r = m.Cases[i];
        const double weight = ex.Cases[i].Weight;
        g.tests.push_back({{"name", r.Name},
                           {"number", std::to_string(i + 1)},
                           {"score", r.Passed ? weight : 0.0},
                           {"max_score", weight},
                           {"status", r.Passed ? "passed" : "failed"},
                           // Numbers as programs read them, as in every file the checker writes.
                           {"output", PlainDigits(r.Passed ? "пройден (" + EndingText(r) + ")" : FailedCaseText(r, ""))}});
    }
    data_->machines.push_back(std::move(g));
}

std::string GradescopeReport::Text() const
{
    std::vector<SubmissionMachine> scored;
    for (const Graded& m : data_->machines)
        scored.push_back(m.machine);
    const SubmissionChoice choice = ChooseGraded(scored, data_->named);
    const Graded* graded = choice.Graded >= 0 ? &data_->machines[static_cast<size_t>(choice.Graded)] : nullptr;
    const std::string& which = choice.Which;

    nlohmann::json root;
    // One machine's score is at most the sum of the weights; said outright
    // so that no rounding of a sum can pass it.
    root["score"] = graded ? std::min(graded->machine.Score, data_->weights) : 0.0;
    root["output"] = "Задание «" + data_->exercise->Title + "»: пройдено случаев: " +
                     std::to_string(graded ? graded->machine.Passed : 0) + " из " + std::to_string(data_->exercise->Cases.size()) +
                     (which.empty() ? "" : "\n" + which);
    root["tests"] = graded ? graded->tests : nlohmann::json::array();
    // A file name need not be UTF-8; such bytes become U+FFFD rather than an exception.
    return root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}
