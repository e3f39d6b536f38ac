#include "MachineState.h"
#include "WindowTexts.h"
#include "MemoryGrid.h"
#include "ProgramTable.h"
#include "DocumentMarks.h"

#include <gtest/gtest.h>

namespace {

class MachineStateTest : public testing::Test {
protected:
    void SetUp() override
    {
        state.MainTape = BindTape(tape);
        NewMachine(state, tape, table);
    }

    MemoryGrid tape{1, 2, 0, 1};
    MemoryGrid table{2, 2, 1, 1};
    MachineState state;
};

TEST_F(MachineStateTest, NewMachineDefaults)
{
    EXPECT_TRUE(state.FileName.empty());  // no file yet
    EXPECT_EQ(state.HeadCell(), 9);
    EXPECT_EQ(tape.Col(), 9);
    EXPECT_EQ(state.StateColumn, -1);
    EXPECT_EQ(state.SymbolRow, -1);
    EXPECT_EQ(state.NextStateColumn, -1);
    EXPECT_EQ(state.StepCount, 0);
    EXPECT_FALSE(state.Running);
    EXPECT_FALSE(state.BreakRequested);
    EXPECT_EQ(state.StopMarks().UsedCount(), 0);
    EXPECT_EQ(state.Document.Alphabet().Size(), 2);
    EXPECT_EQ(state.Document.Alphabet().Codes(), "01");
    EXPECT_EQ(TapeLength, 999);
    EXPECT_EQ(tape.ColCount(), 999);
    EXPECT_EQ(tape.Cell(0, 0), "1");
    EXPECT_EQ(tape.Cell(998, 0), "999");
    EXPECT_EQ(state.MainTape.First, -1);
    EXPECT_EQ(table.ColCount(), 5);
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.Cell(0, 0), "A/Q");
    EXPECT_EQ(table.Cell(4, 0), "Q3");
    EXPECT_EQ(StatusBarTexts(state), (std::array<std::string, 3>{"нет", "нет", ""}));
}

TEST_F(MachineStateTest, NewMachineResetsAFullMachine)
{
    for (int c = 5; c < 20; ++c)
        tape.SetCell(c, 1, "1");
    state.MainTape.First = 5;
    state.MainTape.Last = 19;
    AddStateColumns(table, 8);
    for (int c = 1; c < table.ColCount(); ++c)
        table.SetCell(c, 1, "1>1");
    ToggleMark(state, 3, 1);
    ToggleMark(state, 12, 2);
    state.SpeedLevel = 3;
    state.Running = true;
    state.BreakRequested = true;
    state.StepCount = 77;
    state.Document.SetStartCell(400);
    state.Document.SetBuffer({true, {'1'}, {0}});
    state.Document.SetBufferButtons({true, true, true, true});

    NewMachine(state, tape, table);

    EXPECT_EQ(StatusBarTexts(state)[0], "нет");
    for (int c = 0; c < 999; ++c)
        ASSERT_EQ(tape.Cell(c, 1), "") << c;
    EXPECT_EQ(state.SpeedLevel, 3);
    EXPECT_FALSE(state.Running);
    EXPECT_FALSE(state.BreakRequested);
    EXPECT_EQ(state.StepCount, 0);
    EXPECT_EQ(state.HeadCell(), 9);
    EXPECT_EQ(state.StopMarks().UsedCount(), 0);
    EXPECT_EQ(state.Document.Buffer(), BufferContent{}) << "the memory is empty and not filled";
    EXPECT_EQ(state.Document.BufferButtons(), (std::array<bool, 4>{}));
    EXPECT_EQ(StateColumnCount(table), 4);
    AddStateColumns(table, 8);
    for (int c = 1; c < table.ColCount(); ++c)
        EXPECT_EQ(table.Cell(c, 1), "") << c;
}

TEST(StopMarksTest, ToggleUsesTheLowestFreeSlotAndStopsAtOneHundred)
{
    StopMarks marks;
    marks.FreeAll();
    for (int k = 0; k < 100; ++k)
        marks.Toggle(k + 1, 1);
    EXPECT_EQ(marks.UsedCount(), 100);
    marks.Toggle(500, 2);  // the 101st is not stored
    EXPECT_EQ(marks.Find(500, 2), -1);
    EXPECT_EQ(marks.UsedCount(), 100);

    marks.Toggle(5, 1);  // slot 4 freed
    EXPECT_EQ(marks.Find(5, 1), -1);
    marks.Toggle(500, 2);
    EXPECT_EQ(marks.Find(500, 2), 4);
    // A free slot never matches, whatever its row says.
    marks.Cols[7] = -1;
    marks.Rows[7] = 1;
    EXPECT_EQ(marks.Find(-1, 1), -1);
}

// Slots as a file may hold them: a cell twice, header cells, cells beyond
// the table. Every slot is in use, yet one toggle always acts on the cell.
TEST(StopMarksTest, SlotsFromAFileStillToggleInOnePress)
{
    constexpr int kCols = 5, kRows = 3;  // Q0..Q3 over "0" and "1", headers included
    StopMarks marks;
    for (int k = 0; k < 100; ++k) {
        marks.Cols[k] = 0;  // header column
        marks.Rows[k] = 1;
    }
    marks.Cols[10] = 2, marks.Rows[10] = 1;
    marks.Cols[20] = 2, marks.Rows[20] = 1;  // the same cell again
    marks.Cols[30] = 9, marks.Rows[30] = 2;  // beyond the table
    marks.Cols[40] = 3, marks.Rows[40] = 0;  // header row
    marks.Cols[50] = -5, marks.Rows[50] = 1;

    // A marked cell loses its mark in every slot at once.
    marks.Toggle(2, 1, kCols, kRows);
    EXPECT_EQ(marks.Find(2, 1), -1);
    EXPECT_EQ(marks.Cols[10], -1);
    EXPECT_EQ(marks.Cols[20], -1);
    marks.Toggle(2, 1, kCols, kRows);
    EXPECT_EQ(marks.Find(2, 1), 10);

    // With no free slot, the lowest slot that marks no cell of the table is taken.
    marks.Cols[20] = 2, marks.Rows[20] = 1;
    marks.Toggle(4, 2, kCols, kRows);
    EXPECT_EQ(marks.Find(4, 2), 0);
    // Real marks in every slot of a wide table: the repeat of a lower slot
    // makes room, and once none is left nothing more is stored.
    for (int k = 0; k < 100; ++k)
        marks.Cols[k] = 1 + k, marks.Rows[k] = 1;
    marks.Cols[30] = 5;  // as slot 4
    marks.Toggle(50, 2, 120, kRows);
    EXPECT_EQ(marks.Find(50, 2), 30);
    EXPECT_EQ(marks.Find(5, 1), 4);
    marks.Toggle(60, 2, 120, kRows);
    EXPECT_EQ(marks.Find(60, 2), -1);

    marks.Cols[7] = 5;  // slots 4 and 7 both hold (5, 1)
    // Clearing a cell's command frees every slot holding it.
    EXPECT_TRUE(marks.Free(5, 1));
    EXPECT_EQ(marks.Find(5, 1), -1);
    EXPECT_EQ(marks.Cols[7], -1);
    EXPECT_FALSE(marks.Free(5, 1));
}

}  // namespace
