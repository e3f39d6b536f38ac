#include "FileTestSupport.h"

#include "ProgramTable.h"
#include "DocumentMarks.h"

#include <gtest/gtest.h>

namespace {

std::string Cells(const Grid& table)
{
    std::string out;
    for (int row = 1; row < table.RowCount(); ++row)
        for (int col = 1; col < table.ColCount(); ++col)
            out += "[" + table.Cell(col, row) + "]";
    return out;
}

TEST(MachineFileBridgeTest, WholeMachineComesBack)
{
    TestMachine a;
    a.task = "Дано:\r\nдве строки\r\n";
    a.comments = "";
    a.Type(9, '1');
    a.Type(10, '1');
    a.Type(500, '0');
    a.Type(3, '1');
    a.tape.SetCol(5);
    a.state.Document.SetStartCell(5);
    a.state.Document.SetBuffer({true, {'1'}, {0}});
    a.buttons = {true, true, false, true};
    AddStateColumns(a.table, 2);  // Q0..Q5
    a.table.SetCell(2, 1, "1 > 2");   // blanks between the parts
    a.table.SetCell(3, 2, "  <  0");  // move-only
    a.table.SetCell(6, 2, "\"0\"!5");
    a.table.SetCell(4, 1, "junk");    // written as "!!"
    ToggleMark(a.state, 2, 1);
    ToggleMark(a.state, 6, 2);
    const std::string bytes = a.Save();
    EXPECT_NE(bytes.find(" 6 !! 1>2 !! !! !! !! !! !!  <0 !! !! 0!5 "), std::string::npos) << bytes;
    EXPECT_NE(bytes.find(" 4 1110 3 9 10 500 1 1 0 1 1 0 1 5 2 1 6 2 -1 "), std::string::npos) << bytes;

    TestMachine b;
    b.Type(700, '1');
    ToggleMark(b.state, 1, 1);
    ASSERT_TRUE(b.Load(bytes));
    EXPECT_TRUE(b.sink.shown.empty());
    EXPECT_EQ(b.task, a.task);
    EXPECT_EQ(b.comments, "");
    EXPECT_EQ(b.state.MainTape.First, 3);
    EXPECT_EQ(b.state.MainTape.Last, 500);
    EXPECT_EQ(b.tape.Cell(9, 1), "1");
    EXPECT_EQ(b.tape.Cell(700, 1), "");
    EXPECT_EQ(b.state.HeadCell(), 5);
    EXPECT_EQ(b.tape.Col(), 5);
    EXPECT_EQ(b.buttons, a.buttons);
    EXPECT_EQ(b.state.StopMarks().Cols, a.state.StopMarks().Cols);
    EXPECT_EQ(b.state.StopMarks().Find(6, 2), 1);
    EXPECT_EQ(b.table.ColCount(), 7);
    EXPECT_EQ(b.table.Cell(6, 0), "Q5");
    EXPECT_EQ(b.table.Cell(2, 1), "1>2");
    EXPECT_EQ(b.table.Cell(3, 2), " <0");
    EXPECT_EQ(b.table.Cell(4, 1), "");
    // The buffer of the file is the buffer now, and the memory window shows it.
    EXPECT_TRUE(b.state.Document.Buffer().Valid);
    EXPECT_EQ(b.state.Document.Buffer().Positions, std::vector<int32_t>{0});
    EXPECT_EQ(b.memoryGrid.Cell(0, 1), "1");
    EXPECT_EQ(b.memoryTape.First, 0);
    EXPECT_EQ(b.memoryGrid.Cell(998, 0), "999");
    // The same machine saves to the same bytes.
    EXPECT_EQ(b.Save(), bytes);
}

// A file loads whole into the document, which starts its history there:
// the loaded machine is the unchanged one, with nothing to undo, and a grid
// that shows the document shows it.
TEST(MachineFileBridgeTest, LoadingStartsTheHistoryAtTheLoadedMachine)
{
    TestMachine m;
    m.Type(700, '1');
    m.state.Document.Commit("ввод символа");
    ASSERT_TRUE(m.state.Document.CanUndo());
    ASSERT_TRUE(m.Load("Vexmor 01 1 a 1 b 1 1 3 1 0 7 0 0 1 1 20 " + Repeat("-1 ", 100) + "1 0>0 !! "));
    EXPECT_FALSE(m.state.Document.Changed());
    EXPECT_FALSE(m.state.Document.CanUndo());
    EXPECT_EQ(m.task, "a\r\n");
    EXPECT_EQ(m.comments, "b\r\n");
    EXPECT_EQ(m.memoryTape.First, 7);
    EXPECT_EQ(m.state.MainTape.First, 3);
    EXPECT_EQ(m.tape.Cell(700, 1), "");
    EXPECT_EQ(m.buttons, (std::array<bool, 4>{false, false, true, true}));
    EXPECT_EQ(m.table.Cell(1, 1), "0>0");
    EXPECT_EQ(m.state.HeadCell(), 20);
}

TEST(MachineFileBridgeTest, LoadedCellsAreNormalisedWithTheirMessages)
{
    TestMachine a;
    a.table.SetCell(1, 1, "1>7");   // Q7 in a table of four state columns
    a.table.SetCell(2, 1, "0 !3");
    a.table.SetCell(4, 2, " > 1");
    ToggleMark(a.state, 1, 1);
    ToggleMark(a.state, 4, 2);
    const std::string bytes = a.Save();
    EXPECT_NE(bytes.find("4 1>7 0!3 !! !! !! !! !!  >1 "), std::string::npos);

    TestMachine b;
    ASSERT_TRUE(b.Load(bytes));
    ASSERT_EQ(b.sink.shown.size(), 1u);
    EXPECT_EQ(b.sink.shown[0].Id, MessageId::UndefinedState);
    EXPECT_TRUE(b.sink.shown[0].Args.Text.empty() && b.sink.shown[0].Args.Numbers.empty());
    EXPECT_EQ(Cells(b.table), "[][0!3][][][][][][ >1]");
    // The erased cell's stop mark goes with it; the move-only cell keeps its own.
    EXPECT_EQ(b.state.StopMarks().Find(1, 1), -1);
    EXPECT_EQ(b.state.StopMarks().Find(4, 2), 1);
}

TEST(MachineFileBridgeTest, EveryBadCellOfAFileIsReported)
{
    TestMachine m;
    ASSERT_TRUE(m.Load("Vexmor 01 0  0  0 0 0 0 0 0 9 " + Repeat("-1 ", 100) + "2 abc 1>5 !!x 0<1 "));
    ASSERT_EQ(m.sink.shown.size(), 2u);
    EXPECT_EQ(m.sink.shown[0].Id, MessageId::SyntaxError);
    EXPECT_EQ(m.sink.shown[1].Id, MessageId::UndefinedState);
    EXPECT_EQ(Cells(m.table), "[][][][0<1]");
}

TEST(MachineFileBridgeTest, StateCountOfOneOrLessGivesQ0Alone)
{
    for (const std::string count : {"1", "0", "-7"}) {
        TestMachine m;
        ASSERT_TRUE(m.Load("Vexmor 01 0  0  0 0 0 0 0 0 9 " + Repeat("-1 ", 100) + count + " 1>0 0<0 "));
        EXPECT_EQ(m.table.ColCount(), 2) << count;
        EXPECT_EQ(m.table.Cell(1, 0), "Q0");
        EXPECT_EQ(Cells(m.table), "[1>0][0<0]");
        // A saved Q0-only machine says so.
        EXPECT_NE(m.Save().find(" 1 1>0 0<0 "), std::string::npos);
    }
}

TEST(MachineFileBridgeTest, TapeSymbolsOutsideTheAlphabetAreShown)
{
    TestMachine m;
    ASSERT_TRUE(m.Load("Vexmor 01 0  0  3 7x1 0 1 998 0 0 0 0 0 9 " + Repeat("-1 ", 100) + "1 !! !! "));
    EXPECT_EQ(m.tape.Cell(0, 1), "7");
    EXPECT_EQ(m.tape.Cell(1, 1), "x");
    EXPECT_EQ(m.tape.Cell(998, 1), "1");
    EXPECT_EQ(m.state.MainTape.First, 0);
    EXPECT_EQ(m.state.MainTape.Last, 998);
    EXPECT_EQ(m.Save().substr(0, 30), "Vexmor 01 0  0  3 7x1 0 1 998 ");
}

TEST(MachineFileBridgeTest, NoMemoryWindowYet)
{
    TestMachine m;
    auto reading = ReadMachineFile("Vexmor 01 0  0  0 1 1 4 0 0 0 0 9 " + Repeat("-1 ", 100) + "1 !! !! ");
    ASSERT_TRUE(reading.File);
    LoadMachineDocument(*reading.File, m.state.Document, m.sink);
    EXPECT_TRUE(m.state.Document.Buffer().Valid);
    EXPECT_EQ(m.state.Document.Buffer().Positions, std::vector<int32_t>{4});
    EXPECT_EQ(m.table.ColCount(), 2);
}

// The tape memory and its buttons are the machine's own: a file loaded with
// no window keeps them in the document, and two machines keep theirs apart.
TEST(MachineFileBridgeTest, TheMemoryAndItsButtonsAreTheMachinesOwn)
{
    TestMachine m;
    TestMachine other;
    auto reading = ReadMachineFile("Vexmor 01 0  0  0 1 1 4 1 0 1 0 9 " + Repeat("-1 ", 100) + "1 !! !! ");
    ASSERT_TRUE(reading.File);
    LoadMachineDocument(*reading.File, m.state.Document, m.sink);
    // In the document's order: save, restore, show, clear.
    EXPECT_EQ(m.state.Document.BufferButtons(), (std::array<bool, 4>{true, false, false, true}));
    EXPECT_EQ(CaptureMachineFile(m.state.Document).TapeButtons, reading.File->TapeButtons);
    EXPECT_FALSE(other.state.Document.Buffer().Valid);
    EXPECT_EQ(other.state.Document.BufferButtons(), (std::array<bool, 4>{}));
}

}  // namespace
