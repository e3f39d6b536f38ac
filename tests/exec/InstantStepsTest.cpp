// The instant run's steps apart from its worker: cut into slices they end
// as in one call, over the program's own marks and the steps the table's
// check makes.
#include "FastEngine.h"
#include "InstantRun.h"
#include "RunRecord.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

// A compiled program with the marks the instant run sets itself (`own`),
// the user's (`user`) and the cells whose check would change them.
InstantProgram ProgramOf(int32_t states, const std::string& alphabet, const std::vector<std::string>& cells,
                         const std::vector<std::pair<int32_t, int32_t>>& own,
                         const std::vector<std::pair<int32_t, int32_t>>& user = {},
                         const std::vector<std::pair<int32_t, int32_t>>& unsettled = {})
{
    InstantProgram p{Program(states, alphabet)};
    for (const auto& cell : cells) {
        const auto comma = cell.find(','), equals = cell.find('=');
        p.Compiled.SetCommand(std::stoi(cell.substr(0, comma)), std::stoi(cell.substr(comma + 1, equals - comma - 1)),
                              *ParseCommand(cell.substr(equals + 1), alphabet));
    }
    const auto size = static_cast<size_t>(states) * alphabet.size();
    p.UserMarks.assign(size, false);
    p.Unsettled.assign(size, false);
    const auto index = [&](int32_t s, int32_t a) { return static_cast<size_t>(s) * alphabet.size() + static_cast<size_t>(a); };
    for (const auto& [s, a] : own)
        p.Compiled.SetStopMark(s, a);
    for (const auto& [s, a] : user) {
        p.Compiled.SetStopMark(s, a);
        p.UserMarks[index(s, a)] = true;
    }
    for (const auto& [s, a] : unsettled)
        p.Unsettled[index(s, a)] = true;
    return p;
}

const std::vector<std::string> kCounter{"1,0=1>2", "1,1=0<1", "1,2=#>2", "2,0=0>2", "2,1=1>2", "2,2=#<1"};
const std::vector<std::string> kSweeper{"1,0=1<2", "1,1=1>1", "2,0=1>1", "2,1=1<2"};

// A configuration after the run's first step, as the window hands it over.
Configuration AfterFirstStep(const Program& program, Configuration config)
{
    StepMachine(program, config);
    return config;
}

struct Case {
    const char* name;
    std::function<InstantProgram()> program;
    Configuration start;
    int64_t limit;
    RunEnding ending;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

std::vector<Case> Cases()
{
    const Configuration counter = StartConfiguration("#" + std::string(14, '0') + "#", 19, 5);
    const Configuration sweep = StartConfiguration("", 500);
    return {
        {"LoopWithoutMarks", [] { return ProgramOf(3, "01#", kCounter, {}); }, counter, kDefaultStepLimit,
         RunEnding::Loop},
        // A mark of its own where the sweep turns: every stretch ends there.
        {"OwnMarksCutTheStretches", [] { return ProgramOf(3, "01#", kSweeper, {{1, 1}}); }, sweep,
         kDefaultStepLimit, RunEnding::TapeEnd},
        {"OwnMarkOnALoop", [] { return ProgramOf(3, "01#", kCounter, {{1, 2}}); }, counter, 3'000'000,
         RunEnding::StepLimit},
        {"UserMark", [] { return ProgramOf(3, "01#", kSweeper, {{1, 1}}, {{2, 0}}); }, sweep, kDefaultStepLimit,
         RunEnding::StopMark},
        // A cell whose check would change it: its neighbours' steps go to the step engine.
        {"CheckedSteps", [] { return ProgramOf(3, "01#", kSweeper, {{1, 0}, {2, 1}}, {}, {{1, 0}}); }, sweep,
         kDefaultStepLimit, RunEnding::TapeEnd},
        {"StepLimit", [] { return ProgramOf(3, "01#", kSweeper, {{1, 1}}); }, sweep, 77'777, RunEnding::StepLimit},
    };
}

struct Outcome {
    RunResult Result;
    Configuration Config;
    int Checked = 0;
    Configuration Origin;
};

// Runs to the end in slices of up to `most` steps; a step the table's check
// would make is made here by the rule alone, as a table that changes nothing.
Outcome RunToTheEnd(const InstantProgram& program, const Configuration& start, int64_t limit, RunRecord* record,
                    std::mt19937_64* random, int64_t most)
{
    InstantSteps steps(program, start, start, limit, record);
    Outcome out;
    std::uniform_int_distribution<int64_t> size(1, most);
    for (;;) {
        const RunResult r = steps.RunFor(random ? size(*random) : std::numeric_limits<int64_t>::max());
        out.Result.Steps += r.Steps;
        if (steps.NeedsCheckedStep()) {
            Configuration c = steps.Config();
            StepMachine(program.Compiled, c);
            steps.AfterCheckedStep(program, c, false);
            ++out.Checked;
            continue;
        }
        if (r.Ending != RunEnding::Running) {
            out.Result.Ending = r.Ending;
            out.Result.LoopStart = r.LoopStart;
            out.Result.LoopPeriod = r.LoopPeriod;
            break;
        }
    }
    out.Config = steps.Config();
    out.Origin = steps.Origin();
    return out;
}

class InstantStepsTest : public testing::TestWithParam<Case> {};

TEST_P(InstantStepsTest, SlicesEndAsOneCall)
{
    const Case& c = GetParam();
    const InstantProgram program = c.program();
    const Configuration start = AfterFirstStep(program.Compiled, c.start);
    const Outcome whole = RunToTheEnd(program, start, c.limit, nullptr, nullptr, 0);
    ASSERT_EQ(RunEndingName(whole.Result.Ending), std::string(RunEndingName(c.ending)));
    if (std::string(c.name) == "CheckedSteps") {
        EXPECT_GT(whole.Checked, 10);
    }

    std::mt19937_64 random(42);
    for (const int64_t most : {int64_t{9}, int64_t{3000}, int64_t{400'000}}) {
        RunRecord record;
        record.Alphabet = TapeAlphabet::OfBytes(program.Compiled.Alphabet());
        const Outcome cut = RunToTheEnd(program, start, c.limit, most == 3000 ? &record : nullptr, &random, most);
        EXPECT_EQ(cut.Result.Ending, whole.Result.Ending) << most;
        EXPECT_EQ(cut.Result.Steps + cut.Checked, whole.Result.Steps + whole.Checked) << most;
        EXPECT_EQ(cut.Result.LoopStart, whole.Result.LoopStart) << most;
        EXPECT_EQ(cut.Result.LoopPeriod, whole.Result.LoopPeriod) << most;
        EXPECT_EQ(cut.Checked, whole.Checked) << most;
        EXPECT_TRUE(cut.Config == whole.Config) << most;
        if (most == 3000) {
            EXPECT_EQ(record.Position(), cut.Config.StepCount);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Machines, InstantStepsTest, testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
