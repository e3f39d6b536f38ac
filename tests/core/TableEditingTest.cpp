#include "DocumentTable.h"
#include "Messages.h"
#include "TableEditing.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

struct RecordingSink : MessageSink {
    std::vector<MessageId> shown;
    void Show(MessageId id, const MessageArgs&) override { shown.push_back(id); }
};

// The default table Q0..Q3 with the selection rule wired as the window wires it.
struct Table : ::testing::Test {
    DocumentTable grid{4};
    MachineDocument& document = grid.Document;
    RecordingSink sink;
    CellAddress last;

    void SetUp() override
    {
        grid.SetBeforeMove([this](int col, int row) {
            SelectTableCell(document, {grid.Col(), grid.Row()}, last, col, row, sink);
        });
    }
    const StopMarks& marks() const { return document.StopMarks(); }
    // The only mark, or none.
    void Mark(std::optional<CellAddress> at)
    {
        StopMarks marks;
        marks.FreeAll();
        if (at)
            marks.Toggle(at->Col, at->Row);
        document.SetStopMarks(marks);
    }
};

TEST_F(Table, FirstSelectionChangeValidatesNothing)
{
    grid.SetCell(1, 1, "garbage");
    grid.Select(2, 1);
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_EQ(grid.Cell(1, 1), "garbage");
    EXPECT_EQ(last.Col, 2);
    EXPECT_EQ(last.Row, 1);
}

TEST_F(Table, LeavingACellValidatesItOnlyWhenItHoldsText)
{
    grid.Select(1, 1);
    grid.Select(2, 1);  // (1, 1) was empty: nothing
    EXPECT_TRUE(sink.shown.empty());

    grid.SetCell(2, 1, "1 > 2");
    grid.Select(3, 2);
    EXPECT_EQ(grid.Cell(2, 1), "1>2");
    EXPECT_TRUE(sink.shown.empty());

    grid.SetCell(3, 2, "0>9");
    Mark(CellAddress{3, 2});
    grid.Select(3, 2);  // a click on the current cell validates it too
    EXPECT_EQ(sink.shown, std::vector<MessageId>{MessageId::UndefinedState});
    EXPECT_EQ(grid.Cell(3, 2), "");
    EXPECT_EQ(marks().Find(3, 2), -1);
}

TEST_F(Table, ACellGoneWithItsColumnIsNeverRead)
{
    grid.Select(1, 1);
    grid.Select(4, 1);  // Q3
    grid.SetCell(4, 1, "bad");
    document.SetStateCount(3);  // the current cell is pulled into Q2
    grid.SetCell(grid.Col(), grid.Row(), "also bad");
    EXPECT_NO_THROW(grid.Select(1, 2));
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_EQ(last.Col, 1);
    EXPECT_EQ(last.Row, 2);
}

TEST_F(Table, LookOfCommandCells)
{
    struct Case {
        const char* text;
        int stateColumn, symbolRow;
        bool marked;
        bool drawn;
        uint8_t r, g, b;
        const char* shown;
    };
    const Case cases[] = {
        {"1>2", -1, -1, false, true, 255, 255, 255, "1 > Q2"},
        {"1>2", -1, -1, true, true, 255, 0, 0, "1 > Q2"},
        {"1>2", 2, 1, false, true, 0, 128, 0, "1 > Q2"},
        {"1>2", 2, 1, true, true, 0, 128, 0, "1 > Q2"},  // green wins over a stop mark
        {"1>2", 2, 2, true, true, 255, 0, 0, "1 > Q2"},  // executed cell elsewhere
        {"0>7", -1, -1, false, true, 255, 255, 255, "0 > Q7"},  // a state that does not exist
        {" >3", -1, -1, false, true, 255, 255, 255, "  > Q3"},  // move-only
        {"2>1", -1, -1, true, false, 0, 0, 0, ""},
        {"", 2, 1, true, false, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        grid.SetCell(2, 1, c.text);
        Mark(c.marked ? std::optional(CellAddress{2, 1}) : std::nullopt);
        const auto look = LookOfCommandCell(document, 2, 1, c.stateColumn, c.symbolRow, marks());
        ASSERT_EQ(look.has_value(), c.drawn);
        if (!look)
            continue;
        EXPECT_EQ(look->R, c.r);
        EXPECT_EQ(look->G, c.g);
        EXPECT_EQ(look->B, c.b);
        EXPECT_EQ(look->Text, c.shown);
    }
}

TEST_F(Table, HeadersAreNeverDrawnAsCommands)
{
    grid.SetCell(0, 1, "0>1");
    grid.SetCell(1, 0, "1>1");
    EXPECT_FALSE(LookOfCommandCell(document, 0, 1, -1, -1, marks()));
    EXPECT_FALSE(LookOfCommandCell(document, 1, 0, -1, -1, marks()));
}

TEST_F(Table, StopMarkCommand)
{
    document.ToggleStopMark(0, 0);  // empty cell: nothing
    EXPECT_EQ(marks().UsedCount(), 0);

    grid.SetCell(1, 1, "not a command");  // any text takes a mark
    document.ToggleStopMark(0, 0);
    EXPECT_EQ(marks().Find(1, 1), 0);
    document.ToggleStopMark(0, 0);
    EXPECT_EQ(marks().Find(1, 1), -1);

    document.SetStateCount(54);  // 108 cells
    int marked = 0;
    for (int col = 1; col < grid.ColCount() && marked < 101; ++col)
        for (int row = 1; row <= 2 && marked < 101; ++row, ++marked) {
            grid.SetCell(col, row, "0>0");
            document.ToggleStopMark(col - 1, row - 1);
        }
    EXPECT_EQ(marks().UsedCount(), 100);
    // The 101st cell is (51, 1): not stored.
    EXPECT_EQ(marks().Find(51, 1), -1);
    EXPECT_EQ(marks().Find(50, 2), 99);
}

}  // namespace
