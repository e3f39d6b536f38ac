#include "FastEngine.h"

#include "MachineState.h"
#include "MemoryGrid.h"
#include "ProgramTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// A program from "state,symbol=command" texts, symbol 0 for "0", 1 for "1".
Program ProgramOf(int32_t states, const std::vector<std::string>& cells)
{
    Program program(states, "01");
    for (const auto& cell : cells) {
        const auto comma = cell.find(','), equals = cell.find('=');
        const auto command = ParseCommand(cell.substr(equals + 1), "01");
        if (!command)
            throw std::invalid_argument(cell);
        program.SetCommand(std::stoi(cell.substr(0, comma)), std::stoi(cell.substr(comma + 1, equals - comma - 1)),
                           *command);
    }
    return program;
}

// The configuration after exactly `steps` steps of the rule, one at a time.
Configuration After(const Program& program, Configuration config, int64_t steps)
{
    while (config.StepCount < steps)
        if (StepMachine(program, config) != RunEnding::Running)
            throw std::logic_error("the run ended");
    return config;
}

// What makes two configurations the same machine: state, head, tape and the
// command read under the head.
bool SameMachine(const Configuration& a, const Configuration& b)
{
    return a.Tape == b.Tape && a.Head == b.Head && a.State == b.State && a.Pending == b.Pending;
}

struct LoopCase {
    const char* name;
    int32_t states;
    std::vector<std::string> cells;
    std::string tape;
    int32_t head;
};

class LoopReportTest : public testing::TestWithParam<LoopCase> {};

// The report is checked against the steps themselves: the configuration
// recurs from LoopStart on with period LoopPeriod, not one step earlier, and
// no shorter period does.
TEST_P(LoopReportTest, StartAndPeriodAreExact)
{
    const LoopCase& c = GetParam();
    const Program program = ProgramOf(c.states, c.cells);
    const Configuration start = StartConfiguration(c.tape, c.head);
    Configuration config = start;
    const RunResult result = RunMachine(program, config);
    ASSERT_EQ(result.Ending, RunEnding::Loop) << RunEndingName(result.Ending);
    ASSERT_GE(result.LoopPeriod, 1);
    ASSERT_GE(result.LoopStart, 1);

    // The configuration shown is the one at the detection.
    EXPECT_EQ(config, After(program, start, config.StepCount));
    EXPECT_EQ(config.StepCount, result.Steps);

    const Configuration first = After(program, start, result.LoopStart);
    EXPECT_TRUE(SameMachine(first, After(program, start, result.LoopStart + result.LoopPeriod)));
    if (result.LoopStart > 1) {
        EXPECT_FALSE(SameMachine(After(program, start, result.LoopStart - 1),
                                 After(program, start, result.LoopStart - 1 + result.LoopPeriod)));
    }
    Configuration walk = first;
    for (int64_t k = 1; k < result.LoopPeriod; ++k) {
        ASSERT_EQ(StepMachine(program, walk), RunEnding::Running);
        EXPECT_FALSE(SameMachine(walk, first)) << "a shorter period: " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Machines, LoopReportTest,
    testing::Values(
        LoopCase{"StaysForEver", 2, {"1,0=0!1"}, "", 9},
        LoopCase{"PingPong", 3, {"1,0=0>2", "2,0=0<1"}, "", 9},
        // Writes ones to the right until it meets the one at cell 40, then
        // flips that cell for ever.
        LoopCase{"WalkThenFlip", 3, {"1,0=1>1", "1,1=0!2", "2,0=1!1"}, std::string(40, ' ') + "1", 9},
        // Walks 250 cells to a wall, then sweeps between it and a wall 600
        // cells further on without changing a cell.
        LoopCase{"LongPrefixWideSweep",
                 4,
                 {"1,0=0>1", "1,1=1>2", "2,0=0>2", "2,1=1<3", "3,0=0<3", "3,1=1>2"},
                 std::string(300, ' ') + "1" + std::string(599, ' ') + "1",
                 50}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FastEngineTest, FirstStepAppliesNothingAndCountsTheVisit)
{
    const Program program = ProgramOf(4, {"1,0=1>2"});
    Configuration config = StartConfiguration("", 9);
    EXPECT_EQ(StepMachine(program, config), RunEnding::Running);
    EXPECT_EQ(config.StepCount, 1);
    EXPECT_EQ(config.Tape[9], '\0');
    EXPECT_EQ(config.Head, 9);
    EXPECT_EQ(config.Pending, (Command{'1', '>', 2}));
    EXPECT_EQ(StepMachine(program, config), RunEnding::NoCommand);
    EXPECT_EQ(config.StepCount, 2);
    EXPECT_EQ(config.Tape[9], '1');
    EXPECT_EQ(config.Head, 10);
    EXPECT_EQ(config.State, 2);
    EXPECT_FALSE(config.Pending);
}

TEST(FastEngineTest, StepLimitSuspendsAndTheNextRunGoesOn)
{
    // An endless walk to and fro: the limit alone ends each call.
    const Program program = ProgramOf(3, {"1,0=0>2", "2,0=0<1"});
    Configuration config = StartConfiguration("", 9);
    const RunResult first = RunMachine(program, config, {.MaxSteps = 1000, .DetectLoops = false});
    EXPECT_EQ(first.Ending, RunEnding::StepLimit);
    EXPECT_EQ(first.Steps, 1000);
    EXPECT_EQ(config.StepCount, 1000);
    ASSERT_TRUE(config.Pending);
    const RunResult second = RunMachine(program, config, {.MaxSteps = 1000, .DetectLoops = false});
    EXPECT_EQ(second.Steps, 1000);
    EXPECT_EQ(config.StepCount, 2000);
    EXPECT_EQ(config, After(program, StartConfiguration("", 9), 2000));
}

TEST(FastEngineTest, DefaultStepLimitIsAtLeastABillion) { EXPECT_GE(RunOptions{}.MaxSteps, 1'000'000'000); }

TEST(FastEngineTest, CancelSuspendsWithinAChunkAndProgressIsStored)
{
    const Program program = ProgramOf(3, {"1,0=0>2", "2,0=0<1"});
    Configuration config = StartConfiguration("", 9);
    const std::atomic<bool> cancel{true};
    std::atomic<int64_t> progress{-1};
    const RunResult result =
        RunMachine(program, config, {.MaxSteps = kDefaultStepLimit, .DetectLoops = false, .Cancel = &cancel, .Progress = &progress});
    EXPECT_EQ(result.Ending, RunEnding::Cancelled);
    EXPECT_GE(result.Steps, 2);
    EXPECT_LE(result.Steps, 65537);
    EXPECT_EQ(progress.load(), config.StepCount);
    EXPECT_TRUE(config.Pending);
}

TEST(FastEngineTest, CancelFromAnotherThreadEndsAnEndlessRun)
{
    // A walk over an ever longer stretch never repeats within the limit.
    const Program program = ProgramOf(3, {"1,0=1<2", "1,1=1>1", "2,0=1>1", "2,1=1<2"});
    Configuration config = StartConfiguration("", 500);
    std::atomic<bool> cancel{false};
    std::atomic<int64_t> progress{0};
    std::thread canceller([&] {
        while (progress.load() == 0)
            std::this_thread::yield();
        cancel = true;
    });
    // Detection off and a machine that leaves the tape after about a million
    // steps: cancelled or ended, it never hangs.
    const RunResult result = RunMachine(program, config, {.Cancel = &cancel, .Progress = &progress});
    canceller.join();
    EXPECT_TRUE(result.Ending == RunEnding::Cancelled || result.Ending == RunEnding::TapeEnd)
        << RunEndingName(result.Ending);
}

TEST(FastEngineTest, TableAndFileCellsCompileToTheSameProgram)
{
    MemoryGrid table(5, kTableRows, 1, 1);
    LayoutSingleStateTable(table);
    AddStateColumns(table, 3);
    SetDefaultAlphabet();
    const std::vector<std::string> texts{"1>1", " 1 < 2", "", "junk", "\"1\"!0", ">3", "0>9", "1<2"};
    std::vector<std::string> cells(8);
    for (int i = 0; i < 8; ++i) {
        const int symbol = i / 4, state = i % 4;
        table.SetCell(state + 1, symbol + 1, texts[static_cast<size_t>(i)]);
        cells[static_cast<size_t>(i)] = texts[static_cast<size_t>(i)];
    }
    StopMarks marks;
    marks.FreeAll();
    marks.Toggle(3, 2);  // Q2, symbol "1"
    const Program fromTable = CompileProgram(table, marks);
    const Program fromCells = CompileProgram(cells, 4, marks);
    for (int32_t state = 0; state < 4; ++state)
        for (int32_t symbol = 0; symbol < 2; ++symbol) {
            EXPECT_EQ(fromTable.CommandAt(state, symbol), fromCells.CommandAt(state, symbol));
            EXPECT_EQ(fromTable.StopMarkAt(state, symbol), fromCells.StopMarkAt(state, symbol));
        }
    EXPECT_EQ(fromTable.CommandAt(1, 0), (Command{'1', '<', 2}));
    EXPECT_FALSE(fromTable.CommandAt(3, 0));           // "junk"
    EXPECT_EQ(fromTable.CommandAt(1, 1), (Command{' ', '>', 3}));
    EXPECT_EQ(fromTable.CommandAt(2, 1), (Command{'0', '>', 9}));  // a state without a column is kept
    EXPECT_TRUE(fromTable.StopMarkAt(2, 1));
}

TEST(FastEngineTest, ProgramRefusesWhatNoTableHolds)
{
    EXPECT_THROW(Program(2, ""), std::invalid_argument);
    EXPECT_THROW(Program(2, "0 1"), std::invalid_argument);
    EXPECT_THROW(Program(2, "00"), std::invalid_argument);
    EXPECT_THROW(Program(-1, "01"), std::invalid_argument);
    Program program(2, "01");
    EXPECT_THROW(program.SetCommand(0, 0, Command{'2', '>', 1}), std::invalid_argument);
    EXPECT_THROW(program.SetCommand(0, 0, Command{'1', '=', 1}), std::invalid_argument);
    EXPECT_THROW(program.SetCommand(0, 0, Command{'1', '>', -1}), std::invalid_argument);
    EXPECT_THROW(program.SetCommand(2, 0, Command{'1', '>', 1}), std::out_of_range);
    EXPECT_THROW(program.SetCommand(0, 2, Command{'1', '>', 1}), std::out_of_range);
    Configuration off = StartConfiguration("", 999);
    EXPECT_THROW(StepMachine(program, off), std::invalid_argument);
}

TEST(FastEngineTest, AHundredThousandStatesCompileAndRunInBoundedMemory)
{
    // Every cell a command: each state flips the cell under the head and
    // hands on to the next state, round all of them, so the configuration
    // first recurs after 100,000 steps.
    constexpr int32_t kStates = 100000;
    std::vector<std::string> cells(2 * kStates);
    for (int32_t q = 0; q < kStates; ++q) {
        const int32_t next = (q + 1) % kStates;
        cells[static_cast<size_t>(q)] = "1!" + std::to_string(next);
        cells[static_cast<size_t>(kStates + q)] = "0!" + std::to_string(next);
    }
    StopMarks marks;
    marks.FreeAll();
    const Program program = CompileProgram(cells, kStates, marks, "01");
    EXPECT_LT(program.MemoryBytes(), size_t{8} << 20);
    Configuration config = StartConfiguration("", 500);
    const RunResult result = RunMachine(program, config);
    EXPECT_EQ(result.Ending, RunEnding::Loop);
    // Not from step 1: the cell is empty then, and "0" when Q1 comes round.
    EXPECT_EQ(result.LoopStart, 2);
    EXPECT_EQ(result.LoopPeriod, kStates);
}

}  // namespace
