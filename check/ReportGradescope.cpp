#include "ReportGradescope.h"

#include "CheckTexts.h"
#include "ClassReport.h"
#include "RussianNumbers.h"
#include "ShownName.h"

#include <nlohmann/json.hpp>

namespace {

// One machine of the submission, as Gradescope would see it alone.
struct Graded {
    std::string name;
    nlohmann::json tests = nlohmann::json::array();
    double score = 0;
    int passed = 0;
    int cases = 0;
    std::string problem;  // why a machine was not checked
};

bool Names(const std::string& path, const std::string& named)
{
    return path == named || (path.size() > named.size() && path.compare(path.size() - named.size(), named.size(), named) == 0 &&
                             path[path.size() - named.size() - 1] == '/');
}

std::string Other(const Graded& m)
{
    if (!m.problem.empty())
        return OtherUncheckedText(ShownName(m.name), m.problem);
    return OtherMachineText(ShownName(m.name), m.passed, m.cases);
}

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
    g.name = m.Name;
    g.cases = static_cast<int>(ex.Cases.size());
    if (m.Damaged) {
        g.problem = m.Problem;
        g.tests.push_back({{"name", "чтение файла машины"},
                           {"score", 0.0},
                           {"max_score", data_->weights},
                           {"status", "failed"},
                           {"output", m.Name + ": " + m.Problem + ", машина не проверена"}});
    }
    for (size_t i = 0; i < m.Cases.size() && i < ex.Cases.size(); ++i) {
        const CaseResult& r = m.Cases[i];
        const double weight = ex.Cases[i].Weight;
        g.passed += r.Passed;
        g.score += r.Passed ? weight : 0;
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
    const auto& machines = data_->machines;
    const std::string& named = data_->named;
    // The machine graded, and why that one.
    const Graded* graded = nullptr;
    std::string which;
    auto best = [&](auto&& among) {
        const Graded* top = nullptr;
        for (const Graded& m : machines)
            if (among(m) && (!top || m.score > top->score || (m.score == top->score && m.passed > top->passed)))
                top = &m;
        return top;
    };
    if (!named.empty()) {
        graded = best([&](const Graded& m) { return Names(m.name, named); });
        which = graded ? GradedNamedText(ShownName(graded->name)) : NamedMissingText(ShownName(named)) + " ";
    }
    if (!graded && machines.size() == 1) {
        graded = &machines.front();
        which += GradedOnlyText(ShownName(graded->name));
    } else if (!graded && !machines.empty()) {
        graded = best([](const Graded&) { return true; });
        which += GradedBestText(static_cast<int>(machines.size()), ShownName(graded->name));
    }
    if (graded && machines.size() > 1) {
        std::vector<std::string> others;
        for (const Graded& m : machines)
            if (&m != graded)
                others.push_back(Other(m));
        which += " " + NotGradedText(others);
    }

    nlohmann::json root;
    // One machine's score is at most the sum of the weights; said outright
    // so that no rounding of a sum can pass it.
    root["score"] = graded ? std::min(graded->score, data_->weights) : 0.0;
    root["output"] = "Задание «" + data_->exercise->Title + "»: пройдено случаев: " +
                     std::to_string(graded ? graded->passed : 0) + " из " + std::to_string(data_->exercise->Cases.size()) +
                     (which.empty() ? "" : "\n" + which);
    root["tests"] = graded ? graded->tests : nlohmann::json::array();
    // A file name need not be UTF-8; such bytes become U+FFFD rather than an exception.
    return root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}
