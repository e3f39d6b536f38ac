#include "ResumableRun.h"

#include "FastEngine.h"
#include "RecordedRun.h"
#include "RunRecord.h"
#include "Sanitized.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <ostream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A program over `alphabet` from "state,symbol=command" texts, the symbol by
// its index.
Program ProgramOf(int32_t states, const std::string& alphabet, const std::vector<std::string>& cells,
                  const std::vector<std::pair<int32_t, int32_t>>& marks = {})
{
    Program program(states, alphabet);
    for (const auto& cell : cells) {
        const auto comma = cell.find(','), equals = cell.find('=');
        const auto command = ParseCommand(cell.substr(equals + 1), alphabet);
        if (!command)
            throw std::invalid_argument(cell);
        program.SetCommand(std::stoi(cell.substr(0, comma)), std::stoi(cell.substr(comma + 1, equals - comma - 1)),
                           *command);
    }
    for (const auto& [state, symbol] : marks)
        program.SetStopMark(state, symbol);
    return program;
}

// An n-bit counter between two walls that wraps to zero: Q1 carries from the
// lowest bit leftwards, Q2 walks back to the right wall. Every count comes
// round again, so the run loops with a period of 2^(n + 2) - 2 steps.
Program WrappingCounter()
{
    return ProgramOf(3, "01#", {"1,0=1>2", "1,1=0<1", "1,2=#>2", "2,0=0>2", "2,1=1>2", "2,2=#<1"});
}
// Zero on n bits from cell 5 on, the head on the lowest.
Configuration CounterAtZero(int bits)
{
    return StartConfiguration("#" + std::string(static_cast<size_t>(bits), '0') + "#", 5 + bits, 5);
}

// Sweeps to and fro over a widening stretch of ones: Q1 right to the first
// empty cell, Q2 left to the next. On an empty tape it meets the tape's end
// after some 250,000 steps; `wall` (symbol 2) on the tape ends it there.
Program Sweeper(const std::string& alphabet, const std::string& atWall, int32_t states = 3,
                const std::vector<std::pair<int32_t, int32_t>>& marks = {})
{
    std::vector<std::string> cells{"1,0=1<2", "1,1=1>1", "2,0=1>1", "2,1=1<2"};
    if (!atWall.empty())
        cells.push_back("2,2=" + atWall);
    return ProgramOf(states, alphabet, cells, marks);
}

Configuration TapeWith(int32_t head, std::initializer_list<std::pair<int32_t, char>> cells)
{
    Configuration config = StartConfiguration("", head);
    for (const auto& [cell, c] : cells)
        config.Tape[static_cast<size_t>(cell)] = c;
    return config;
}

struct SliceCase {
    const char* name;
    std::function<Program()> program;
    std::function<Configuration()> start;
    RunEnding ending;
    int64_t maxSteps = kDefaultStepLimit;
    bool detectLoops = true;
    // A first run of this many steps, whose start is the second's loop origin.
    int64_t firstRun = 0;

    friend void PrintTo(const SliceCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<SliceCase> Cases()
{
    return {
        {"LoopOfAMillionSteps", WrappingCounter, [] { return CounterAtZero(18); },
         RunEnding::Loop},
        // The counter from a count that is on no road back: the loop begins later.
        {"LoopAfterAWalk", WrappingCounter,
         [] { return StartConfiguration("#" + std::string(8, '1') + "0000#", 6, 5); }, RunEnding::Loop},
        {"LoopUnseenWithoutDetection", WrappingCounter, [] { return CounterAtZero(10); },
         RunEnding::StepLimit, 300'000, false},
        {"TapeEnd", [] { return Sweeper("01", ""); }, [] { return StartConfiguration("", 500); },
         RunEnding::TapeEnd},
        {"StopMark", [] { return Sweeper("01#", "#!2", 3, {{2, 2}}); },
         [] { return TapeWith(500, {{100, '#'}}); }, RunEnding::StopMark},
        {"NoCommand", [] { return Sweeper("01#", ""); }, [] { return TapeWith(500, {{100, '#'}}); },
         RunEnding::NoCommand},
        {"MissingState", [] { return Sweeper("01#", "#<7"); }, [] { return TapeWith(500, {{100, '#'}}); },
         RunEnding::MissingState},
        {"ForeignSymbol", [] { return Sweeper("01", ""); }, [] { return TapeWith(500, {{100, 'x'}}); },
         RunEnding::ForeignSymbol},
        // Blanks on the tape read as the first symbol until written.
        {"BlanksOnTheTape", [] { return Sweeper("01", ""); },
         [] { return TapeWith(500, {{499, ' '}, {510, ' '}, {300, ' '}}); }, RunEnding::TapeEnd},
        {"StepLimit", [] { return Sweeper("01", ""); }, [] { return StartConfiguration("", 500); },
         RunEnding::StepLimit, 123'457},
        {"SecondRunWithALoopOrigin", WrappingCounter, [] { return CounterAtZero(18); },
         RunEnding::Loop, kDefaultStepLimit, true, 700'001},
    };
}

struct Outcome {
    RunResult Result;  // Steps: the sum over the calls
    Configuration Config;
};

void ExpectSame(const Outcome& cut, const Outcome& whole, const std::string& what)
{
    EXPECT_EQ(RunEndingName(cut.Result.Ending), std::string(RunEndingName(whole.Result.Ending))) << what;
    EXPECT_EQ(cut.Result.Steps, whole.Result.Steps) << what;
    EXPECT_EQ(cut.Result.LoopStart, whole.Result.LoopStart) << what;
    EXPECT_EQ(cut.Result.LoopPeriod, whole.Result.LoopPeriod) << what;
    EXPECT_TRUE(cut.Config == whole.Config) << what << ": the configurations differ, step " << cut.Config.StepCount
                                            << " against " << whole.Config.StepCount;
}

// Slices of sizes drawn from [1, most].
Outcome Sliced(ResumableRun& run, std::mt19937_64& random, int64_t most)
{
    std::uniform_int_distribution<int64_t> size(1, most);
    Outcome out;
    for (int calls = 0;; ++calls) {
        const RunResult r = run.RunFor(size(random));
        out.Result.Steps += r.Steps;
        if (r.Ending != RunEnding::Running) {
            out.Result.Ending = r.Ending;
            out.Result.LoopStart = r.LoopStart;
            out.Result.LoopPeriod = r.LoopPeriod;
            break;
        }
        if (calls > 50'000'000)
            throw std::logic_error("the run never ends");
    }
    out.Config = run.Config();
    return out;
}

// The configuration a first run of `steps` leaves, the second run's start.
Configuration AfterFirstRun(const Program& program, Configuration config, int64_t steps)
{
    const RunResult r = RunMachine(program, config, {.MaxSteps = steps});
    if (r.Ending != RunEnding::StepLimit)
        throw std::logic_error("the first run ended");
    return config;
}

class SliceTest : public testing::TestWithParam<SliceCase> {};

// However the run is cut, it ends as one uncut call ends.
TEST_P(SliceTest, AnyCutGivesTheUncutRun)
{
    const SliceCase& c = GetParam();
    const Program program = c.program();
    const Configuration origin = c.start();
    const Configuration start = c.firstRun > 0 ? AfterFirstRun(program, origin, c.firstRun) : origin;
    RunOptions options{.MaxSteps = c.maxSteps, .DetectLoops = c.detectLoops};
    if (c.firstRun > 0)
        options.LoopOrigin = &origin;

    Outcome whole{.Result = {}, .Config = start};
    whole.Result = RunMachine(program, whole.Config, options);
    ASSERT_EQ(RunEndingName(whole.Result.Ending), std::string(RunEndingName(c.ending)));
    ASSERT_GT(whole.Result.Steps, 1000) << "too short to be cut";

    std::mt19937_64 random(20270104);
    for (const int64_t most : {int64_t{7}, int64_t{600}, int64_t{100'000}, int64_t{5'000'000}}) {
        ResumableRun run(program, start, options);
        ExpectSame(Sliced(run, random, most), whole, "slices up to " + std::to_string(most));
        // Over: the ending again, no steps.
        const RunResult again = run.RunFor(1000);
        EXPECT_EQ(again.Ending, whole.Result.Ending);
        EXPECT_EQ(again.Steps, 0);
        EXPECT_TRUE(run.Finished());
        EXPECT_TRUE(run.Config() == whole.Config);
    }
}

// With a record, the slices write the record one uncut recorded call writes.
TEST_P(SliceTest, AnyCutRecordsTheUncutRun)
{
    const SliceCase& c = GetParam();
    const Program program = c.program();
    const Configuration origin = c.start();
    const Configuration start = c.firstRun > 0 ? AfterFirstRun(program, origin, c.firstRun) : origin;
    RunOptions options{.MaxSteps = c.maxSteps, .DetectLoops = c.detectLoops};
    if (c.firstRun > 0)
        options.LoopOrigin = &origin;
    const auto alphabetOf = [&](RunRecord& record) { record.Alphabet = TapeAlphabet::OfBytes(program.Alphabet()); };

    RunRecord wholeRecord;
    alphabetOf(wholeRecord);
    Outcome whole{.Result = {}, .Config = start};
    whole.Result = RunMachineRecorded(program, whole.Config, options, wholeRecord);

    std::mt19937_64 random(7);
    RunRecord record;
    alphabetOf(record);
    ResumableRun run(program, start, options, &record);
    ExpectSame(Sliced(run, random, 5000), whole, "recorded");

    ASSERT_EQ(record.FirstStep(), wholeRecord.FirstStep());
    ASSERT_EQ(record.LastStep(), wholeRecord.LastStep());
    EXPECT_EQ(record.Position(), wholeRecord.Position());
    EXPECT_EQ(record.HasTailWrite(), wholeRecord.HasTailWrite());
    EXPECT_EQ(record.TailCell(), wholeRecord.TailCell());
    EXPECT_EQ(record.State(), wholeRecord.State());
    RunRecord::Reader a(record), b(wholeRecord);
    std::uniform_int_distribution<int64_t> step(record.FirstStep(), record.LastStep());
    for (int i = 0; i < 40; ++i) {
        const int64_t at = i == 0 ? record.FirstStep() : i == 1 ? record.LastStep() : step(random);
        ASSERT_TRUE(a.Seek(at));
        ASSERT_TRUE(b.Seek(at));
        EXPECT_EQ(a.Tape(), b.Tape()) << "step " << at;
        EXPECT_EQ(a.Head(), b.Head()) << "step " << at;
        EXPECT_EQ(a.State(), b.State()) << "step " << at;
    }
}

INSTANTIATE_TEST_SUITE_P(Machines, SliceTest, testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The loop's period and start on the counter are the ones the steps show.
TEST(ResumableRunTest, TheCounterLoopsOverAMillionSteps)
{
    const Program program = WrappingCounter();
    Configuration config = CounterAtZero(18);
    const RunResult r = RunMachine(program, config);
    ASSERT_EQ(r.Ending, RunEnding::Loop);
    EXPECT_EQ(r.LoopPeriod, 1'048'574);
    EXPECT_EQ(r.LoopStart, 1);
}

// A loop of some 10^8 steps, which a slice of a few milliseconds never
// spans, is proved in slices with the uncut call's start and period. Some
// 10^9 steps of the engine and its walks in all: under a sanitizer a minute
// or more, so it runs in the plain builds only.
TEST(ResumableRunTest, ALoopOfAHundredMillionStepsInSlices)
{
    if (kSanitized)
        GTEST_SKIP() << "too slow under a sanitizer";
    const Program program = WrappingCounter();
    const Configuration start = StartConfiguration("#" + std::string(23, '1') + "00#", 6, 5);
    Outcome whole{.Result = {}, .Config = start};
    whole.Result = RunMachine(program, whole.Config);
    ASSERT_EQ(whole.Result.Ending, RunEnding::Loop);
    EXPECT_EQ(whole.Result.LoopPeriod, (int64_t{1} << 27) - 2);
    EXPECT_GT(whole.Result.LoopStart, 1);

    std::mt19937_64 random(11);
    ResumableRun run(program, start);
    ExpectSame(Sliced(run, random, 3'000'000), whole, "slices");
}

// A cancel stops a call, and the run goes on from there with the next.
TEST(ResumableRunTest, ACancelledCallGoesOn)
{
    const Program program = WrappingCounter();
    const Configuration start = CounterAtZero(18);
    Outcome whole{.Result = {}, .Config = start};
    whole.Result = RunMachine(program, whole.Config);

    std::atomic<bool> cancel{true};
    ResumableRun run(program, start, {.Cancel = &cancel});
    Outcome cut;
    int cancelled = 0;
    std::mt19937_64 random(3);
    std::uniform_int_distribution<int64_t> size(1, 400'000);
    for (;;) {
        cancel = (cancelled < 200 && random() % 2 == 0);
        const RunResult r = run.RunFor(size(random));
        cut.Result.Steps += r.Steps;
        if (r.Ending == RunEnding::Cancelled) {
            ++cancelled;
            EXPECT_FALSE(run.Finished());
            continue;
        }
        if (r.Ending != RunEnding::Running) {
            cut.Result.Ending = r.Ending;
            cut.Result.LoopStart = r.LoopStart;
            cut.Result.LoopPeriod = r.LoopPeriod;
            break;
        }
    }
    cut.Config = run.Config();
    EXPECT_GE(cancelled, 3);
    ExpectSame(cut, whole, "cancelled now and then");
}

// A walk to the loop's start may be as long as the run: it too goes a
// slice at a time, so no call runs much beyond the work it was given.
TEST(ResumableRunTest, NoCallRunsLongerThanItsSlice)
{
    const Program program = WrappingCounter();
    ResumableRun run(program, CounterAtZero(18));
    int64_t calls = 0;
    RunResult r;
    do {
        r = run.RunFor(10'000);
        EXPECT_LE(r.Steps, 10'000);
        ++calls;
    } while (r.Ending == RunEnding::Running);
    ASSERT_EQ(r.Ending, RunEnding::Loop);
    // The detection comes at some 3.4 million steps and the walk takes a
    // period more: more calls than the steps alone need.
    EXPECT_GT(calls, run.Steps() / 10'000 + r.LoopPeriod / 10'000 - 2);
}

// The first call's one step: the pending command as read, the program after.
TEST(ResumableRunTest, AFirstSliceOfOneStepCarriesOutThePendingCommand)
{
    const Program program = Sweeper("01", "");
    Configuration start = StartConfiguration("", 500);
    start.StepCount = 5;
    start.CellState = 1;
    start.CellSymbol = 0;
    start.Pending = Command{'1', '>', 1};  // not the program's for (1, 0)
    Outcome whole{.Result = {}, .Config = start};
    whole.Result = RunMachine(program, whole.Config, {.MaxSteps = 10'000});
    ResumableRun run(program, start, {.MaxSteps = 10'000});
    const RunResult first = run.RunFor(1);
    EXPECT_EQ(first.Ending, RunEnding::Running);
    EXPECT_EQ(first.Steps, 1);
    EXPECT_EQ(run.Config().Head, 501);
    std::mt19937_64 random(5);
    Outcome cut = Sliced(run, random, 50);
    cut.Result.Steps += 1;
    ExpectSame(cut, whole, "one step first");
}

}  // namespace
