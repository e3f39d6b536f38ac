#include "ReportGradescope.h"

#include "ClassReport.h"
#include "RussianNumbers.h"

#include <nlohmann/json.hpp>

struct GradescopeReport::Data {
    const Exercise* exercise = nullptr;
    double score = 0;
    int passed = 0;
    int cases = 0;
    // The tests of each machine, named without the file; a submission holds a
    // machine or a few.
    std::vector<std::pair<std::string, nlohmann::json>> machines;
};

GradescopeReport::GradescopeReport(const Exercise& exercise) : data_(std::make_unique<Data>())
{
    data_->exercise = &exercise;
}

GradescopeReport::~GradescopeReport() = default;

void GradescopeReport::Add(const MachineResult& m)
{
    const Exercise& ex = *data_->exercise;
    nlohmann::json tests = nlohmann::json::array();
    if (m.Damaged) {
        double weights = 0;
        for (const ExerciseCase& c : ex.Cases)
            weights += c.Weight;
        tests.push_back({{"name", "чтение файла машины"},
                         {"score", 0.0},
                         {"max_score", weights},
                         {"status", "failed"},
                         {"output", m.Name + ": " + m.Problem + ", машина не проверена"}});
    }
    for (size_t i = 0; i < m.Cases.size() && i < ex.Cases.size(); ++i) {
        const CaseResult& r = m.Cases[i];
        const double weight = ex.Cases[i].Weight;
        ++data_->cases;
        data_->passed += r.Passed;
        data_->score += r.Passed ? weight : 0;
        tests.push_back({{"name", r.Name},
                         {"number", std::to_string(i + 1)},
                         {"score", r.Passed ? weight : 0.0},
                         {"max_score", weight},
                         {"status", r.Passed ? "passed" : "failed"},
                         // Numbers as programs read them, as in every file the checker writes.
                         {"output", PlainDigits(r.Passed ? "пройден (" + EndingText(r) + ")" : FailedCaseText(r, ""))}});
    }
    data_->machines.emplace_back(m.Name, std::move(tests));
}

std::string GradescopeReport::Text() const
{
    const bool named = data_->machines.size() > 1;
    nlohmann::json tests = nlohmann::json::array();
    for (const auto& [name, machine] : data_->machines)
        for (nlohmann::json test : machine) {
            if (named)
                test["name"] = name + ": " + test["name"].get<std::string>();
            tests.push_back(std::move(test));
        }
    nlohmann::json root;
    root["score"] = data_->score;
    root["output"] = "Задание «" + data_->exercise->Title + "»: пройдено случаев: " + std::to_string(data_->passed) +
                     " из " + std::to_string(data_->cases);
    root["tests"] = std::move(tests);
    // A file name need not be UTF-8; such bytes become U+FFFD rather than an exception.
    return root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}
