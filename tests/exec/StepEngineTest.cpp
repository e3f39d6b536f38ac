#include "RecordingHost.h"
#include "StepEngine.h"

#include "ProgramTable.h"
#include "DocumentMarks.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Id = RunCommand;

class StepEngineTest : public testing::Test {
protected:
    StepEngineTest() { m.state.SpeedLevel = 0; }

    // One step as Trace makes it: the loop ends at the break test.
    void Step()
    {
        if (!m.state.Running)
            engine.BeginRun();
        m.state.BreakRequested = true;
        engine.RunSteps();
    }
    // A continuous run to its end or its next stop mark.
    void Run()
    {
        if (!m.state.Running)
            engine.BeginRun();
        m.state.BreakRequested = false;
        engine.RunSteps();
    }
    bool InsideTable(std::pair<int, int> cell) const
    {
        return cell.first >= 1 && cell.first < m.table.ColCount() && cell.second >= 1 &&
               cell.second < m.table.RowCount();
    }

    Machine m;
    StepEngine engine{m.state, m.host};
};

TEST_F(StepEngineTest, BeginRunSavesTheMachineAndLocksTheFileCommands)
{
    m.WriteTape(3, "101");
    m.host.At(Id::SaveTape) = true;
    m.host.At(Id::ClearTape) = true;
    m.host.At(Id::Return) = true;
    engine.BeginRun();

    EXPECT_TRUE(m.state.Running);
    EXPECT_EQ(m.state.StateColumn, 2);
    EXPECT_EQ(m.state.NextStateColumn, -1);
    EXPECT_EQ(m.state.SavedHeadCell, 9);
    EXPECT_EQ(m.state.PreRunTape.Count, 3);
    EXPECT_EQ(m.host.phase, RunPhase::Running);
    EXPECT_EQ(m.tape.Col(), 9);
    EXPECT_EQ(m.state.SavedTapeButtons, (std::array<bool, 4>{true, false, false, true}));
    for (auto id : {Id::NewMachine, Id::OpenMachine, Id::SaveMachine, Id::SetStart, Id::SaveTape,
                    Id::RestoreTape, Id::ShowBuffer, Id::ClearTape, Id::Return})
        EXPECT_FALSE(m.host.Enabled(id)) << RunCommandName(id);
}

TEST_F(StepEngineTest, FirstStepAppliesNothingAndShowsTheFirstCell)
{
    m.WriteTape(9, "1");
    m.SetCommand(1, 2, "0>1");
    m.host.onWait = [&] {
        // During the step: the grids and the two cell buttons are locked.
        EXPECT_FALSE(m.table.Enabled());
        EXPECT_FALSE(m.tape.Enabled());
        EXPECT_FALSE(m.host.Enabled(Id::SetStart));
        EXPECT_FALSE(m.host.Enabled(Id::SetStopMark));
        EXPECT_EQ(m.host.panels[2], "шаг: 1");
    };
    m.state.SpeedLevel = 1;
    Step();

    EXPECT_EQ(m.host.waits, std::vector<int>{200});
    EXPECT_EQ(m.state.StepCount, 1);
    EXPECT_EQ(m.TapeText(9, 1), "1");
    EXPECT_EQ(m.state.HeadCell(), 9);
    EXPECT_EQ((std::pair{m.table.Col(), m.table.Row()}), (std::pair{2, 2}));
    // Column first, then row.
    EXPECT_EQ(m.tableMoves, (std::vector<std::pair<int, int>>{{2, 1}, {2, 2}}));
    EXPECT_EQ(engine.PendingSymbol(), '0');
    EXPECT_EQ(m.state.NextHeadCell, 10);
    EXPECT_EQ(m.state.NextStateColumn, 2);
    EXPECT_TRUE(m.state.Running);
    EXPECT_TRUE(m.host.sink.shown.empty());
    // The way out of the loop gives the cell buttons and grids back.
    EXPECT_TRUE(m.table.Enabled());
    EXPECT_TRUE(m.tape.Enabled());
    EXPECT_FALSE(m.host.Enabled(Id::SetStart));  // BeginRun disabled it
    EXPECT_TRUE(m.host.Enabled(Id::Step));
}

TEST_F(StepEngineTest, EmptyOrBlankHeadCellReadsAsTheFirstRow)
{
    for (const char* text : {"", " ", " 1"}) {
        Machine local;
        StepEngine e{local.state, local.host};
        local.tape.SetCell(9, 1, text);
        e.BeginRun();
        local.state.BreakRequested = true;
        e.RunSteps();
        EXPECT_EQ(local.host.sink.Ids(), std::vector<MessageId>{MessageId::ProgramDone}) << '"' << text << '"';
        EXPECT_EQ(local.tableMoves.back(), (std::pair{2, 1})) << '"' << text << '"';
    }
}

TEST_F(StepEngineTest, RunWithoutCommandEndsAtTheFirstStep)
{
    m.WriteTape(9, "1");
    m.host.At(Id::ShowBuffer) = true;
    Run();
    EXPECT_FALSE(m.state.Running);
    EXPECT_EQ(m.host.sink.Ids(), std::vector<MessageId>{MessageId::ProgramDone});
    EXPECT_EQ(m.TapeText(9, 1), "1");
    EXPECT_EQ(m.state.StateColumn, -1);
    EXPECT_EQ(m.state.SymbolRow, -1);
    EXPECT_EQ(m.state.StepCount, 0);
    EXPECT_EQ(m.host.panels[2], "");
    EXPECT_EQ(m.host.phase, RunPhase::Idle);
    for (auto id : {Id::NewMachine, Id::OpenMachine, Id::SaveMachine, Id::Run, Id::Step,
                    Id::Return, Id::ShowBuffer})
        EXPECT_TRUE(m.host.Enabled(id)) << RunCommandName(id);
    for (auto id : {Id::Stop, Id::Pause, Id::SaveTape, Id::SetStart})
        EXPECT_FALSE(m.host.Enabled(id)) << RunCommandName(id);
}

TEST_F(StepEngineTest, BlankSymbolEmptiesTheCellAndTheExtentShrinks)
{
    m.WriteTape(9, "111");
    m.SetCommand(1, 2, " >1");
    Step();
    Step();
    EXPECT_EQ(m.TapeText(9, 3), ".11");
    EXPECT_EQ(m.state.MainTape.First, 10);
    EXPECT_EQ(m.state.MainTape.Last, 11);
    Run();
    EXPECT_EQ(m.TapeText(9, 3), "...");
    EXPECT_EQ(m.state.MainTape.First, -1);
    EXPECT_EQ(m.state.MainTape.Last, -1);
    EXPECT_EQ(m.state.HeadCell(), 12);
    EXPECT_EQ(m.host.panels[0], "нет");
}

TEST_F(StepEngineTest, StayKeepsTheHeadAndTheLastVisitCountsAsAStep)
{
    m.SetCommand(1, 1, "1!2");  // Q2 has no command for "1"
    Step();
    EXPECT_EQ(m.state.NextHeadCell, 9);
    Step();
    EXPECT_FALSE(m.state.Running);
    EXPECT_EQ(m.state.HeadCell(), 9);
    EXPECT_EQ(m.TapeText(9, 1), "1");
    EXPECT_EQ(m.tableMoves.back(), (std::pair{3, 2}));
    // The final visit to the cell without a command is step 2, shown until the run closes.
    EXPECT_EQ(m.host.stepPanels, (std::vector<std::string>{"шаг: 1", "шаг: 2", ""}));
}

TEST_F(StepEngineTest, QZeroIsAStateLikeAnyOther)
{
    m.SetCommand(1, 1, "1>0");
    m.SetCommand(0, 1, "1>5");  // Q0 goes on to a state without a column
    Run();
    EXPECT_EQ(m.TapeText(9, 3), "11.");
    EXPECT_EQ(m.state.HeadCell(), 11);
}

TEST_F(StepEngineTest, TakenCellIsTheCommandTheLatestStepCarriedOut)
{
    m.SetCommand(1, 1, "1>2");  // (Q1, 0) into Q2
    m.SetCommand(2, 1, "0<1");  // (Q2, 0) back to Q1
    Step();
    EXPECT_EQ(engine.TakenCell().Col, -1) << "the first step carries nothing out";
    Step();
    EXPECT_EQ(engine.TakenCell().Col, 2);
    EXPECT_EQ(engine.TakenCell().Row, 1);
    EXPECT_EQ(m.state.StateColumn, 3);
    Step();
    EXPECT_EQ(engine.TakenCell().Col, 3);
    EXPECT_EQ(engine.TakenCell().Row, 1);
    engine.FinishRun();
    Step();
    EXPECT_EQ(engine.TakenCell().Col, -1) << "a new run starts without one";
}

struct TapeEndCase {
    const char* name;
    int start;
    const char* command;
    int lastCell;
};

class TapeEndTest : public StepEngineTest, public testing::WithParamInterface<TapeEndCase> {};

TEST_P(TapeEndTest, WritesTheSymbolTellsTwiceAndLeavesTheHead)
{
    const auto& c = GetParam();
    m.state.Document.SetStartCell(c.start);
    m.SetCommand(1, 1, c.command);
    Run();
    EXPECT_FALSE(m.state.Running);
    EXPECT_EQ(m.host.sink.Ids(), (std::vector<MessageId>{MessageId::TapeEnd, MessageId::ProgramDone}));
    EXPECT_EQ(m.state.HeadCell(), c.lastCell);
    EXPECT_EQ(m.tape.Cell(c.lastCell, 1), "1");
    EXPECT_EQ(m.state.MainTape.First, std::min(c.start, c.lastCell));
    EXPECT_EQ(m.state.MainTape.Last, std::max(c.start, c.lastCell));
}

INSTANTIATE_TEST_SUITE_P(BothEnds, TapeEndTest,
                         testing::Values(TapeEndCase{"Left", 3, "1<1", 0}, TapeEndCase{"Right", 990, "1>1", 998}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StepEngineTest, TapeEndMessageComesWhileTheRunIsStillOpen)
{
    m.state.Document.SetStartCell(0);
    m.SetCommand(1, 1, "1<1");
    m.host.sink.onShow = [&](MessageId id) {
        if (id == MessageId::TapeEnd) {
            EXPECT_TRUE(m.state.Running);
            EXPECT_EQ(m.host.phase, RunPhase::Running);
            EXPECT_EQ(m.state.StateColumn, 2);
        }
    };
    Run();
    EXPECT_EQ(m.host.sink.shown.size(), 2u);
}

TEST_F(StepEngineTest, StopMarkEndsTheLoopOnTheFirstCellAndOnEveryReading)
{
    m.SetCommand(1, 1, "1>1");
    ToggleMark(m.state, 2, 1);
    Run();
    EXPECT_TRUE(m.state.Running);
    EXPECT_EQ(m.state.StepCount, 1);
    EXPECT_EQ(m.TapeText(9, 2), "..");
    Run();
    EXPECT_TRUE(m.state.Running);
    EXPECT_EQ(m.state.StepCount, 2);
    EXPECT_EQ(m.TapeText(9, 2), "1.");
    EXPECT_EQ(m.state.HeadCell(), 10);
    EXPECT_TRUE(m.host.sink.shown.empty());
}

TEST_F(StepEngineTest, StepCountGoesPastThirtyTwoBits)
{
    m.SetCommand(1, 1, "1>1");
    Step();
    m.state.StepCount = INT32_MAX;
    Step();
    EXPECT_EQ(m.state.StepCount, int64_t{INT32_MAX} + 1);
    EXPECT_EQ(StatusBarTexts(m.state)[2], "шаг: 2147483648");
}

TEST_F(StepEngineTest, FinishRunDropsThePendingCommand)
{
    m.SetCommand(1, 1, "1>1");
    Step();
    engine.FinishRun();
    EXPECT_EQ(m.TapeText(9, 2), "..");
    EXPECT_EQ(m.state.HeadCell(), 9);
    EXPECT_EQ(m.host.sink.Ids(), std::vector<MessageId>{MessageId::ProgramDone});
    // The next run starts afresh: its first step writes nothing either.
    Step();
    EXPECT_EQ(m.TapeText(9, 2), "..");
    EXPECT_EQ(m.state.StepCount, 1);
}

TEST_F(StepEngineTest, SecondRunWithoutReturnReplacesTheSavedTape)
{
    m.SetCommand(1, 1, "1>2");
    Run();  // writes cell 9, ends on cell 10
    EXPECT_EQ(m.state.HeadCell(), 10);
    Run();  // from cell 10: writes cell 10, ends on cell 11
    EXPECT_EQ(m.TapeText(9, 3), "11.");
    EXPECT_EQ(m.state.SavedHeadCell, 10);
    engine.ReturnTape();
    EXPECT_EQ(m.TapeText(9, 3), "1..");
    EXPECT_EQ(m.state.HeadCell(), 10);
    EXPECT_EQ(m.tape.Col(), 10);
    // Return keeps the snapshot: a second Return gives the same tape.
    m.WriteTape(20, "0");
    engine.ReturnTape();
    EXPECT_EQ(m.TapeText(9, 12), "1...........");
}

TEST_F(StepEngineTest, ReturnAfterARunOnAnEmptyTapeLeavesItEmpty)
{
    m.SetCommand(1, 1, "1>2");
    Run();
    const int repaints = m.tape.RepaintCount();
    engine.ReturnTape();
    EXPECT_EQ(m.state.MainTape.First, -1);
    EXPECT_EQ(m.TapeText(9, 2), "..");
    EXPECT_EQ(m.host.panels[0], "нет");
    EXPECT_EQ(m.host.panels[1], "нет");
    EXPECT_EQ(m.state.HeadCell(), 9);
    EXPECT_GT(m.tape.RepaintCount(), repaints);
}

TEST_F(StepEngineTest, EditsWhileSuspendedCountWhenTheCellIsReadAgain)
{
    m.SetCommand(1, 1, "1>1");
    Step();
    m.SetCommand(1, 1, " <1");  // the pending "1>1" was read already
    m.tape.Select(9, 1);
    TapeKey(m.state.MainTape, '0', m.state.Document.Alphabet());  // typed into the head cell
    Step();
    EXPECT_EQ(m.TapeText(9, 2), "1.");  // the pending symbol replaced the typed one
    EXPECT_EQ(m.state.HeadCell(), 10);
    EXPECT_EQ(engine.PendingSymbol(), ' ');
    EXPECT_EQ(m.state.NextHeadCell, 9);
    Step();  // back on cell 9 reading "1": Q1 has nothing for it
    EXPECT_FALSE(m.state.Running);
    EXPECT_EQ(m.state.HeadCell(), 9);
}

TEST_F(StepEngineTest, WaitFollowsTheSpeedReadAtEveryStep)
{
    m.SetCommand(1, 1, "1>1");
    int step = 0;
    m.host.onWait = [&] {
        if (++step == 2)
            m.state.SpeedLevel = 3;  // changed during the second wait
        if (step == 3)
            m.state.BreakRequested = true;
    };
    m.state.SpeedLevel = 2;
    Run();
    EXPECT_EQ(m.host.waits, (std::vector<int>{800, 800, 1800}));
    m.state.SpeedLevel = 0;
    Step();
    EXPECT_EQ(m.host.waits.size(), 3u);  // level 0 waits for nothing
}

// A head cell whose character is not in the alphabet (a machine file can put
// one there) ends the run as a cell without a command, after the pending
// command; no row outside the table is made current.
TEST_F(StepEngineTest, ForeignSymbolUnderTheHeadEndsTheRun)
{
    m.SetCommand(1, 1, "0>1");
    m.tape.SetCell(10, 1, "x");
    Run();
    EXPECT_FALSE(m.state.Running);
    EXPECT_EQ(m.host.sink.Ids(), std::vector<MessageId>{MessageId::ProgramDone});
    EXPECT_EQ(m.state.HeadCell(), 10);
    EXPECT_EQ(m.TapeText(9, 2), "0x");
    EXPECT_EQ(m.tape.Col(), 10);
    for (auto cell : m.tableMoves)
        EXPECT_TRUE(InsideTable(cell)) << cell.first << ',' << cell.second;
}

// A state without a column (removed after the command was written, or Q1
// itself missing) ends the run the same way.
TEST_F(StepEngineTest, StateWithoutAColumnEndsTheRun)
{
    for (const char* command : {"1>7", "1>2147483647"}) {
        Machine local;
        StepEngine e{local.state, local.host};
        local.SetCommand(1, 1, command);
        e.BeginRun();
        e.RunSteps();
        EXPECT_FALSE(local.state.Running) << command;
        EXPECT_EQ(local.TapeText(9, 2), "1.") << command;
        EXPECT_EQ(local.state.HeadCell(), 10) << command;
        EXPECT_EQ(local.host.sink.Ids(), std::vector<MessageId>{MessageId::ProgramDone}) << command;
        for (auto cell : local.tableMoves)
            EXPECT_TRUE(cell.first < local.table.ColCount()) << command;
    }
    RemoveStateColumns(m.table, 3);  // only Q0 left: no Q1 to start in
    Run();
    EXPECT_FALSE(m.state.Running);
    EXPECT_TRUE(m.tableMoves.empty());
    EXPECT_EQ(m.host.sink.Ids(), std::vector<MessageId>{MessageId::ProgramDone});
}

TEST_F(StepEngineTest, ColumnRemovedWhileSuspendedEndsTheRun)
{
    m.SetCommand(1, 1, "1>3");
    m.SetCommand(3, 2, "0>1");
    Step();
    RemoveStateColumns(m.table, 1);  // Q3 goes
    Step();
    EXPECT_FALSE(m.state.Running);
    EXPECT_EQ(m.TapeText(9, 1), "1");
    EXPECT_EQ(m.host.sink.Ids(), std::vector<MessageId>{MessageId::ProgramDone});
}

// A run with no window makes the same steps and ends each loop the same
// way, and says how: a headless program (the checker) learns a run's ending
// from the engine, not from the boxes a window would show.
struct LoopEndCase {
    const char* name;
    int start;
    std::vector<std::pair<std::pair<int, int>, const char*>> commands;  // (state, row) and text
    std::vector<std::pair<int, const char*>> tape;                        // cell and text
    std::vector<std::pair<int, int>> marks;                               // (column, row)
    std::string loops;  // 'r' a continuous run, 's' a single step
    std::vector<RunEnding> endings;
};

void PrintTo(const LoopEndCase& c, std::ostream* os) { *os << c.name; }

class LoopEndTest : public testing::TestWithParam<LoopEndCase> {};

TEST_P(LoopEndTest, EndsAlikeWithAWindowAndWithout)
{
    const auto& c = GetParam();
    Machine window;
    Machine bare;
    StepEngine withWindow{window.state, window.host};
    StepEngine without{bare.state};
    for (Machine* m : {&window, &bare}) {
        m->state.SpeedLevel = 0;
        m->state.Document.SetStartCell(c.start);
        for (const auto& [cell, text] : c.commands)
            m->SetCommand(cell.first, cell.second, text);
        for (const auto& [cell, text] : c.tape)
            m->tape.SetCell(cell, 1, text);
        for (const auto& [col, row] : c.marks)
            ToggleMark(m->state, col, row);
    }
    std::vector<std::string> ends[2];
    for (char loop : c.loops) {
        for (int k = 0; k < 2; ++k) {
            Machine& m = k == 0 ? window : bare;
            StepEngine& e = k == 0 ? withWindow : without;
            if (!m.state.Running)
                e.BeginRun();
            m.state.BreakRequested = loop == 's';
            e.RunSteps();
            ends[k].emplace_back(RunEndingName(e.LoopEnding()));
        }
        EXPECT_EQ(bare.state.Running, window.state.Running);
        EXPECT_EQ(bare.state.HeadCell(), window.state.HeadCell());
        EXPECT_EQ(bare.state.StepCount, window.state.StepCount);
        EXPECT_EQ(bare.TapeText(0, kTapeLength), window.TapeText(0, kTapeLength));
    }
    std::vector<std::string> expected;
    for (RunEnding e : c.endings)
        expected.emplace_back(RunEndingName(e));
    EXPECT_EQ(ends[0], expected);
    EXPECT_EQ(ends[1], expected);
}

using E = RunEnding;
INSTANTIATE_TEST_SUITE_P(
    EveryWayOut, LoopEndTest,
    testing::Values(LoopEndCase{"NoCommand", 9, {{{1, 1}, "1>2"}}, {}, {}, "r", {E::NoCommand}},
                    LoopEndCase{"TapeEnd", 0, {{{1, 1}, "1<1"}}, {}, {}, "r", {E::TapeEnd}},
                    LoopEndCase{"ForeignSymbol", 9, {{{1, 1}, "0>1"}}, {{10, "x"}}, {}, "r", {E::ForeignSymbol}},
                    LoopEndCase{"MissingState", 9, {{{1, 1}, "1>7"}}, {}, {}, "r", {E::MissingState}},
                    LoopEndCase{"StopMarkThenOn", 9, {{{1, 1}, "1>2"}, {{2, 1}, "1>0"}}, {}, {{3, 1}}, "rr",
                                {E::StopMark, E::NoCommand}},
                    LoopEndCase{"BreakThenOn", 9, {{{1, 1}, "1>2"}}, {}, {}, "ss", {E::Cancelled, E::NoCommand}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// An error inside a step (here from the table's check of the cell left)
// still gives the grids and buttons back; the run stays open.
TEST_F(StepEngineTest, ErrorInsideAStepLeavesTheLoop)
{
    m.SetCommand(1, 1, "1>1");
    m.table.SetBeforeMove([](int, int) { throw std::runtime_error("check failed"); });
    engine.BeginRun();
    EXPECT_THROW(engine.RunSteps(), std::runtime_error);
    EXPECT_TRUE(m.table.Enabled());
    EXPECT_TRUE(m.tape.Enabled());
    EXPECT_TRUE(m.host.Enabled(Id::Step));
    EXPECT_TRUE(m.state.Running);
}

}  // namespace
