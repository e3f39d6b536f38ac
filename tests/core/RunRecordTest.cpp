#include "RunRecord.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <cstdlib>
#include <vector>

namespace {

struct Config {
    RunRecord::TapeBytes Tape{};
    int32_t Head = 0;
    int32_t State = 0;
};

// A random walk of the head that writes as it goes, with a model of every
// configuration beside the record.
struct Walk {
    // keep: the steps whose configurations the model keeps (all by default).
    explicit Walk(int32_t startHead, int32_t startState, uint32_t seed, int32_t stateRange = 8,
                  std::function<bool(int64_t)> keepStep = {})
        : random(seed), states(stateRange), keep(std::move(keepStep))
    {
        Config c;
        c.Head = startHead;
        c.State = startState;
        c.Tape[5] = RunRecord::One;
        c.Tape[7] = RunRecord::Other;  // a cell the head never reads keeps what it had
        Keep(c);
        record.Begin(c.Tape, c.Head, c.State, 1);
    }
    void Keep(const Config& c)
    {
        last = c;
        ++step;
        lo = std::min(lo, c.Head);
        hi = std::max(hi, c.Head);
        if (!keep || keep(step))
            configs[step] = c;
    }
    // One step as the engine records it.
    void Step()
    {
        Config c = last;
        int move = static_cast<int>(random() % 3) - 1;
        if (c.Head + move < 8 || c.Head + move > kLastTapeCell)
            move = -move;
        const auto newSymbol = static_cast<uint8_t>(random() % 3);
        const auto newState = static_cast<int32_t>(1 + random() % static_cast<uint32_t>(states));
        const uint8_t oldSymbol = c.Tape[static_cast<size_t>(c.Head)];
        record.Push(c.Head, oldSymbol, newSymbol, move, c.State, newState);
        c.Tape[static_cast<size_t>(c.Head)] = newSymbol;
        c.Head += move;
        c.State = newState;
        Keep(c);
    }
    const Config& At(int64_t at) const { return configs.at(at); }

    std::mt19937 random;
    int32_t states;
    std::function<bool(int64_t)> keep;
    std::map<int64_t, Config> configs;
    Config last;
    int64_t step = 0;
    int32_t lo = kTapeLength;
    int32_t hi = -1;
    RunRecord record;
};

void ExpectAt(const RunRecord::Reader& reader, const Config& c, int64_t step)
{
    SCOPED_TRACE(step);
    EXPECT_EQ(reader.Step(), step);
    EXPECT_EQ(reader.Head(), c.Head);
    EXPECT_EQ(reader.State(), c.State);
    EXPECT_TRUE(reader.Tape() == c.Tape);
}

TEST(RunRecordTest, AnyStepReadsAsTheRunHadIt)
{
    // Over three chunk boundaries, forwards, backwards and in jumps.
    const int64_t steps = 3 * RunRecord::kChunkSteps + 123;
    const int64_t c = RunRecord::kChunkSteps;
    Walk walk(500, 2, 7, 8, [&](int64_t s) {
        return s % 997 == 1 || s <= 3 || std::abs(s - c) <= 2 || s >= steps - 1 || s == 70000;
    });
    for (int64_t i = 1; i < steps; ++i)
        walk.Step();
    const RunRecord& r = walk.record;
    EXPECT_EQ(r.FirstStep(), 1);
    EXPECT_EQ(r.LastStep(), steps);
    EXPECT_EQ(r.Position(), steps);

    RunRecord::Reader reader(r);
    for (int64_t step : {int64_t{1}, int64_t{2}, int64_t{RunRecord::kChunkSteps}, int64_t{RunRecord::kChunkSteps + 1},
                         int64_t{RunRecord::kChunkSteps + 2}, steps - 1, steps, int64_t{3}, int64_t{70000}}) {
        ASSERT_TRUE(reader.Seek(step));
        ExpectAt(reader, walk.At(step), step);
    }
    for (int64_t step = 1; step <= steps; step += 997) {
        ASSERT_TRUE(reader.Seek(step));
        ExpectAt(reader, walk.At(step), step);
    }
    EXPECT_FALSE(reader.Seek(0));
    EXPECT_FALSE(reader.Seek(steps + 1));

    EXPECT_EQ(r.MinCell(), walk.lo);
    EXPECT_EQ(r.MaxCell(), walk.hi);
    EXPECT_EQ(r.MaxState(), 8);
}

TEST(RunRecordTest, TheCursorMovesBackAndForwardAndARepeatedStepKeepsTheRest)
{
    Walk walk(300, 2, 11);
    for (int i = 0; i < 1000; ++i)
        walk.Step();
    RunRecord& r = walk.record;
    r.SetPosition(400);
    EXPECT_EQ(r.Position(), 400);
    EXPECT_EQ(r.LastStep(), 1001);
    EXPECT_TRUE(r.Tape() == walk.At(400).Tape);
    EXPECT_EQ(r.Head(), walk.At(400).Head);
    EXPECT_EQ(r.State(), walk.At(400).State);

    // The same step again: the record keeps what follows.
    const Config& from = walk.At(400);
    const Config& to = walk.At(401);
    r.Push(from.Head, from.Tape[static_cast<size_t>(from.Head)], to.Tape[static_cast<size_t>(from.Head)],
           to.Head - from.Head, from.State, to.State);
    EXPECT_EQ(r.Position(), 401);
    EXPECT_EQ(r.LastStep(), 1001);

    // Another step: what followed is gone.
    r.Push(to.Head, to.Tape[static_cast<size_t>(to.Head)], RunRecord::One, 0, to.State, 99);
    EXPECT_EQ(r.Position(), 402);
    EXPECT_EQ(r.LastStep(), 402);
    EXPECT_EQ(r.State(), 99);
    RunRecord::Reader reader(r);
    ASSERT_TRUE(reader.Seek(401));
    ExpectAt(reader, to, 401);
    ASSERT_TRUE(reader.Seek(402));
    EXPECT_EQ(reader.State(), 99);
    EXPECT_EQ(reader.Tape()[static_cast<size_t>(to.Head)], RunRecord::One);

    // Clamped to the record.
    r.SetPosition(0);
    EXPECT_EQ(r.Position(), 1);
    r.SetPosition(5000);
    EXPECT_EQ(r.Position(), 402);
}

TEST(RunRecordTest, CutAtAChunkBoundaryGoesOnCleanly)
{
    const int64_t boundary = RunRecord::kChunkSteps + 1;
    Walk walk(500, 2, 3, 8, [&](int64_t s) { return std::abs(s - boundary) <= 1; });
    for (int64_t i = 0; i < 2 * RunRecord::kChunkSteps + 10; ++i)
        walk.Step();
    RunRecord& r = walk.record;
    // Back to the first step of the second chunk, then a different road.
    r.SetPosition(boundary);
    const Config& c = walk.At(boundary);
    r.Push(c.Head, c.Tape[static_cast<size_t>(c.Head)], RunRecord::Zero, 1, c.State, 5);
    EXPECT_EQ(r.LastStep(), boundary + 1);
    RunRecord::Reader reader(r);
    ASSERT_TRUE(reader.Seek(boundary));
    ExpectAt(reader, c, boundary);
    ASSERT_TRUE(reader.Seek(boundary - 1));
    ExpectAt(reader, walk.At(boundary - 1), boundary - 1);
    ASSERT_TRUE(reader.Seek(boundary + 1));
    EXPECT_EQ(reader.Head(), c.Head + 1);
    EXPECT_EQ(reader.State(), 5);
}

TEST(RunRecordTest, StateColumnsBeyondSixteenBitsAreKept)
{
    Walk walk(100, 70000, 5, 200000);
    for (int i = 0; i < 3000; ++i)
        walk.Step();
    RunRecord::Reader reader(walk.record);
    for (int64_t step : {1, 2, 1500, 3001}) {
        ASSERT_TRUE(reader.Seek(step));
        ExpectAt(reader, walk.At(step), step);
    }
}

// The states one after another are the states the run had, from any step:
// across chunk boundaries, with wide state columns, after a step back.
TEST(RunRecordTest, TheStatesInOrderAreTheRunsFromAnyStep)
{
    struct Case {
        const char* what;
        int32_t startState;
        int32_t stateRange;
        int64_t steps;
        int64_t back;  // the cursor set back to this step first, or 0
    };
    const Case cases[] = {
        {"two chunks", 2, 8, RunRecord::kChunkSteps + 300, 0},
        {"wide states", 70000, 200000, 3000, 0},
        {"after a step back", 2, 8, 5000, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Walk walk(500, c.startState, 11, c.stateRange);
        for (int64_t i = 1; i < c.steps; ++i)
            walk.Step();
        if (c.back > 0)
            walk.record.SetPosition(c.back);
        for (const int64_t from : {int64_t{1}, int64_t{2}, int64_t{RunRecord::kChunkSteps}, c.steps, c.steps + 1}) {
            std::vector<int32_t> states;
            walk.record.ForEachState(from, [&](int32_t state) { states.push_back(state); });
            std::vector<int32_t> want;
            for (int64_t step = from; step <= c.steps; ++step)
                want.push_back(walk.At(step).State);
            EXPECT_EQ(states, want) << "from " << from;
        }
    }
}

TEST(RunRecordTest, ShortRunsCostLittleAndLongOnesStopAtTheCap)
{
    Walk walk(500, 2, 1);
    for (int i = 0; i < 10; ++i)
        walk.Step();
    EXPECT_LT(walk.record.MemoryBytes(), 16u * 1024);

    // The cap holds at least the last ten million steps; the oldest go first.
    RunRecord r;
    RunRecord::TapeBytes tape{};
    r.Begin(tape, 500, 2, 1);
    const int64_t total = RunRecord::kMaxSteps + 2 * RunRecord::kChunkSteps + 5;
    int32_t head = 500;
    for (int64_t i = 1; i < total; ++i) {
        const int move = (i & 1) ? 1 : -1;
        r.Append(head, 0, static_cast<uint8_t>(i % 3), move, 2 + static_cast<int32_t>(i % 3), 2 + static_cast<int32_t>((i + 1) % 3));
        head += move;
    }
    EXPECT_EQ(r.LastStep(), total);
    EXPECT_GE(r.StepCount(), 10'000'000);
    EXPECT_LE(r.StepCount(), RunRecord::kMaxSteps + 1);
    EXPECT_GT(r.FirstStep(), 1);
    EXPECT_LE(r.MemoryBytes(), size_t{65} << 20);
    RunRecord::Reader reader(r);
    EXPECT_FALSE(reader.Seek(r.FirstStep() - 1));
    ASSERT_TRUE(reader.Seek(r.FirstStep()));
    ASSERT_TRUE(reader.Seek(total));
    EXPECT_EQ(reader.Head(), head);
    EXPECT_EQ(reader.State(), 2 + static_cast<int32_t>(total % 3));
}

TEST(RunRecordTest, TheTailWriteIsKeptApartAndClearGoesBackToNothing)
{
    Walk walk(500, 2, 9);
    for (int i = 0; i < 5; ++i)
        walk.Step();
    RunRecord& r = walk.record;
    r.SetTailWrite(walk.last.Head, RunRecord::Empty, RunRecord::One);
    EXPECT_TRUE(r.HasTailWrite());
    EXPECT_EQ(r.LastStep(), 6);
    EXPECT_EQ(r.TailCell(), walk.last.Head);
    r.SetPosition(3);
    EXPECT_FALSE(r.HasTailWrite());
    r.Clear();
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_EQ(r.StepCount(), 0);
    EXPECT_FALSE(RunRecord::Reader(r).Seek(1));
}

}  // namespace
