#include "FastEngine.h"

#include "MachineState.h"
#include "MemoryGrid.h"
#include "ProgramTable.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <map>
#include <random>
#include <unordered_map>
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

// What a run does, found the slow way: every configuration between two steps
// is kept, so the first one seen again is where the loop begins.
struct Reference {
    RunEnding Ending = RunEnding::StepLimit;
    int64_t Steps = 0;  // the step count at the end
    int64_t LoopStart = 0;
    int64_t LoopPeriod = 0;
};

Reference BruteForce(const Program& program, Configuration config, int64_t maxSteps)
{
    auto key = [](const Configuration& c) {
        return std::string(c.Tape.begin(), c.Tape.end()) + '|' + std::to_string(c.Head) + '|' + std::to_string(c.State);
    };
    std::unordered_map<std::string, int64_t> seen;
    // A run suspended between two steps is at a configuration of the run.
    if (config.Pending)
        seen.emplace(key(config), config.StepCount);
    Reference ref;
    for (int64_t made = 0; made < maxSteps; ++made) {
        const RunEnding e = StepMachine(program, config);
        if (e != RunEnding::Running) {
            ref.Ending = e;
            break;
        }
        const auto [it, fresh] = seen.emplace(key(config), config.StepCount);
        if (!fresh) {
            ref.Ending = RunEnding::Loop;
            ref.LoopStart = it->second;
            ref.LoopPeriod = config.StepCount - it->second;
            break;
        }
    }
    ref.Steps = config.StepCount;
    return ref;
}

// Where the compiled engine is handed a run: at its start, after a first
// step made elsewhere (as the window makes it), where a stop mark left it,
// or where a step limit suspended it, with the configuration after the
// first step as the origin of the loop's search (as the window keeps it),
// or with an origin the run never passed through.
enum class Handed { AtStart, AfterFirstStep, AfterStopMark, AfterALimit, WithAStrangeOrigin };

// Whether the reference saw a loop.
bool ExpectLikeReference(const Program& program, Configuration config, Handed handed, const std::string& what)
{
    SCOPED_TRACE(what);
    if (handed == Handed::AfterFirstStep && StepMachine(program, config) != RunEnding::Running)
        return false;
    if (handed == Handed::AfterStopMark) {
        const RunResult toMark = RunMachine(program, config, {.MaxSteps = 20000});
        if (toMark.Ending != RunEnding::StopMark)
            return false;
    }
    RunOptions options;
    Configuration origin;
    if (handed == Handed::AfterALimit || handed == Handed::WithAStrangeOrigin) {
        if (StepMachine(program, config) != RunEnding::Running)
            return false;
        origin = config;
        for (int64_t stretch : {3, 1, 40})
            if (RunMachine(program, config, {.MaxSteps = stretch, .DetectLoops = false}).Ending != RunEnding::StepLimit)
                return false;
        if (handed == Handed::WithAStrangeOrigin) {
            // The same machine on a tape it never had.
            origin.Tape[static_cast<size_t>((origin.Head + 7) % kTapeLength)] = '1';
            origin.Tape[static_cast<size_t>((origin.Head + 11) % kTapeLength)] = '0';
        }
        options.LoopOrigin = &origin;
    }
    constexpr int64_t kReferenceSteps = 3000;
    const Reference want =
        BruteForce(program, handed == Handed::AfterALimit ? origin : config, kReferenceSteps + config.StepCount);
    if (want.Ending == RunEnding::StepLimit)
        return false;  // neither a loop nor an end within reach of the reference
    const int64_t from = config.StepCount;
    // Room for the detection, which sees a loop some way into it.
    options.MaxSteps = 8 * kReferenceSteps;
    const RunResult got = RunMachine(program, config, options);
    EXPECT_EQ(RunEndingName(got.Ending), std::string(RunEndingName(want.Ending))) << "from step " << from;
    if (want.Ending == RunEnding::Loop) {
        EXPECT_EQ(got.LoopStart, want.LoopStart) << "from step " << from;
        EXPECT_EQ(got.LoopPeriod, want.LoopPeriod) << "from step " << from;
    } else {
        EXPECT_EQ(config.StepCount, want.Steps) << "from step " << from;
    }
    return want.Ending == RunEnding::Loop;
}

// The machines the issue of a late start was found with: each loops from
// its first step on, the head on an empty or on a written cell.
TEST(FastEngineTest, ALoopFromTheFirstStepStartsThere)
{
    struct Case {
        const char* name;
        std::vector<std::string> cells;
        std::string tape;
        int64_t period;
    };
    const Case cases[] = {
        {"ErasesAnEmptyCell", {"1,0= !1"}, "", 1},
        {"FlipsAnEmptyCell", {"1,0=1!1", "1,1= !1"}, "", 2},
        {"RewritesItsOne", {"1,1=1!1"}, "1", 1},
        {"WalksToAndFroOverEmptyCells", {"1,0= >2", "2,0= <1"}, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Program program = ProgramOf(3, c.cells);
        Configuration config = StartConfiguration(c.tape, 9, 9);
        const RunResult atStart = RunMachine(program, config);
        EXPECT_EQ(atStart.Ending, RunEnding::Loop);
        EXPECT_EQ(atStart.LoopStart, 1);
        EXPECT_EQ(atStart.LoopPeriod, c.period);

        // The window makes the first step itself, then hands the run over.
        config = StartConfiguration(c.tape, 9, 9);
        ASSERT_EQ(StepMachine(program, config), RunEnding::Running);
        const RunResult handed = RunMachine(program, config);
        EXPECT_EQ(handed.Ending, RunEnding::Loop);
        EXPECT_EQ(handed.LoopStart, 1);
        EXPECT_EQ(handed.LoopPeriod, c.period);
    }
}

// Random machines against the reference: small tables with blanks among the
// symbols written, tapes with empty, blank and written cells under and
// around the head, stop marks, each handed over in the three ways.
TEST(FastEngineTest, LoopStartIsTheFirstRepeatingStepOnRandomMachines)
{
    std::mt19937 rng(17);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::array<int, 5> loops{};
    for (int n = 0; n < 1500; ++n) {
        const int states = pick(2, 5);
        Program program(states, "01");
        for (int q = 0; q < states; ++q)
            for (int a = 0; a < 2; ++a) {
                if (pick(0, 9) == 0)
                    continue;
                // Mostly commands that stay within a few cells, so that loops are common.
                const char move = "<>!!"[pick(0, 3)];
                program.SetCommand(q, a, Command{" 01"[pick(0, 2)], move, pick(q == 0 ? 1 : 0, states - 1)});
            }
        Configuration start;
        start.Head = pick(0, 5) == 0 ? pick(0, 3) : 500;
        for (int i = -3; i <= 3; ++i)
            if (const int cell = start.Head + i; cell >= 0 && cell < kTapeLength)
                start.Tape[static_cast<size_t>(cell)] = "\0\0 01"[pick(0, 4)];
        // Half of them get a mark on a cell the run reads once only: the run
        // stops there, and what follows may loop.
        bool marked = false;
        if (pick(0, 1) == 0) {
            std::map<std::pair<int32_t, int32_t>, int> reads;
            Configuration walk = start;
            for (int k = 0; k < 3000 && StepMachine(program, walk) == RunEnding::Running; ++k)
                ++reads[{walk.CellState, walk.CellSymbol}];
            std::vector<std::pair<int32_t, int32_t>> once;
            for (const auto& [cell, count] : reads)
                if (count == 1)
                    once.push_back(cell);
            if (!once.empty()) {
                const auto [q, a] = once[static_cast<size_t>(pick(0, static_cast<int>(once.size()) - 1))];
                program.SetStopMark(q, a);
                marked = true;
            }
        }
        const std::string what = "machine " + std::to_string(n);
        loops[0] += ExpectLikeReference(program, start, Handed::AtStart, what + " at its start");
        loops[1] += ExpectLikeReference(program, start, Handed::AfterFirstStep, what + " after its first step");
        if (marked)
            loops[2] += ExpectLikeReference(program, start, Handed::AfterStopMark, what + " after its stop mark");
        loops[3] += ExpectLikeReference(program, start, Handed::AfterALimit, what + " after a step limit");
        loops[4] += ExpectLikeReference(program, start, Handed::WithAStrangeOrigin, what + " with a strange origin");
        if (HasFailure())
            return;
    }
    // Enough loops of each kind to mean something.
    EXPECT_GT(loops[0], 300);
    EXPECT_GT(loops[1], 300);
    EXPECT_GT(loops[2], 50);
    EXPECT_GT(loops[3], 50);
    EXPECT_GT(loops[4], 50);
    std::printf("loops compared: %d at the start, %d after a first step, %d after a stop mark, %d after a step limit, "
                "%d with a strange origin\n",
                loops[0], loops[1], loops[2], loops[3], loops[4]);
}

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
    MemoryGrid table(5, TapeAlphabet().Size() + 1, 1, 1);
    LayoutSingleStateTable(table, TapeAlphabet());
    AddStateColumns(table, 3);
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
    const Program fromTable = CompileProgram(table, marks, TapeAlphabet());
    const Program fromCells = CompileProgram(cells, 4, marks, TapeAlphabet());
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
