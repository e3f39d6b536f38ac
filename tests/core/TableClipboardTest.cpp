#include "DocumentTable.h"
#include "ProgramTable.h"
#include "TableClipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The table's tools at the current cell of the grid that shows the table.
PasteItem CopyColumn(TableClipboardData& clipboard, const DocumentTable& table)
{
    return CopyColumn(clipboard, table.Document, table.State());
}
PasteItem CopyRow(TableClipboardData& clipboard, const DocumentTable& table)
{
    return CopyRow(clipboard, table.Document, table.Symbol());
}
void PasteColumn(const TableClipboardData& clipboard, DocumentTable& table)
{
    PasteColumn(clipboard, table.Document, table.State());
}
void PasteRow(const TableClipboardData& clipboard, DocumentTable& table)
{
    PasteRow(clipboard, table.Document, table.Symbol());
}
void PasteShown(const TableClipboardData& clipboard, DocumentTable& table, PasteItem shown)
{
    PasteShown(clipboard, table.Document, table.State(), table.Symbol(), shown);
}

std::vector<std::string> RowTexts(const Grid& table, int row)
{
    std::vector<std::string> texts;
    for (int c = 1; c < table.ColCount(); ++c)
        texts.push_back(table.Cell(c, row));
    return texts;
}

std::vector<std::string> ColumnTexts(const Grid& table, int col)
{
    std::vector<std::string> texts;
    for (int r = 1; r < table.RowCount(); ++r)
        texts.push_back(table.Cell(col, r));
    return texts;
}

TEST(TableClipboardTest, ColumnCopiedAndPastedIntoAnotherColumn)
{
    DocumentTable table(4);
    table.SetCell(2, 1, "0>2");
    table.SetCell(2, 2, "1 <  3");  // not validated yet: copied raw
    table.SetCell(3, 1, "1!0");    // overwritten by the paste
    table.SetCell(3, 2, "0>1");
    TableClipboardData clipboard;
    table.Select(2, 2);

    EXPECT_EQ(CopyColumn(clipboard, table), PasteItem::Column);
    EXPECT_TRUE(clipboard.Valid);
    EXPECT_EQ(clipboard.Count, 2);

    table.Select(3, 1);
    PasteColumn(clipboard, table);
    EXPECT_EQ(ColumnTexts(table, 3), (std::vector<std::string>{"0>2", "1 <  3"}));
    EXPECT_EQ(ColumnTexts(table, 2), ColumnTexts(table, 3));
    // The headers stay as they were.
    EXPECT_EQ(table.Cell(3, 0), "Q2");
    EXPECT_EQ(table.Cell(0, 1), "0");

    // The content is kept: pasting again elsewhere gives the same texts.
    table.Select(4, 2);
    PasteColumn(clipboard, table);
    EXPECT_EQ(ColumnTexts(table, 4), ColumnTexts(table, 2));
}

TEST(TableClipboardTest, EmptyInvalidAndLongTextsAreCarriedWhole)
{
    DocumentTable table(3);
    const std::string longText(5000, 'x');
    table.SetCell(1, 1, "");
    table.SetCell(2, 1, longText);
    table.SetCell(3, 1, "2>9 junk");
    for (int c = 1; c <= 3; ++c)
        table.SetCell(c, 2, "0>0");
    TableClipboardData clipboard;
    table.Select(1, 1);
    EXPECT_EQ(CopyRow(clipboard, table), PasteItem::Row);

    table.Select(3, 2);  // the column of the current cell does not matter
    PasteRow(clipboard, table);
    EXPECT_EQ(RowTexts(table, 2), (std::vector<std::string>{"", longText, "2>9 junk"}));
}

struct RowPasteCase {
    const char* name;
    int sourceStates;
    int targetStates;
};

class RowPasteWidth : public testing::TestWithParam<RowPasteCase> {};

TEST_P(RowPasteWidth, SurplusDroppedAndFurtherColumnsKeepTheirTexts)
{
    const auto& param = GetParam();
    DocumentTable source(param.sourceStates);
    for (int c = 1; c <= param.sourceStates; ++c)
        source.SetCell(c, 2, "1>" + std::to_string(c));
    source.Select(1, 2);
    TableClipboardData clipboard;
    CopyRow(clipboard, source);
    EXPECT_EQ(clipboard.Count, param.sourceStates);

    DocumentTable target(param.targetStates);
    for (int c = 1; c <= param.targetStates; ++c)
        target.SetCell(c, 2, "old");
    target.Select(2, 2);
    PasteRow(clipboard, target);

    for (int c = 1; c <= param.targetStates; ++c) {
        const std::string expected = c <= param.sourceStates ? "1>" + std::to_string(c) : "old";
        EXPECT_EQ(target.Cell(c, 2), expected) << "column " << c;
    }
    // Columns added afterwards start empty: nothing was written past the edge.
    target.Document.SetStateCount(param.targetStates + 2);
    EXPECT_EQ(target.Cell(param.targetStates + 1, 2), "");
    EXPECT_EQ(target.Cell(param.targetStates + 2, 2), "");
    EXPECT_EQ(RowTexts(target, 1), std::vector<std::string>(static_cast<size_t>(param.targetStates + 2)));
}

INSTANTIATE_TEST_SUITE_P(Widths, RowPasteWidth,
                         testing::Values(RowPasteCase{"SixIntoFour", 6, 4}, RowPasteCase{"FourIntoSix", 4, 6},
                                         RowPasteCase{"SameWidth", 4, 4}, RowPasteCase{"OneIntoThree", 1, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TableClipboardTest, ColumnPasteStopsAtTheLastRow)
{
    // A column taller than the table it is pasted into loses its lower texts.
    DocumentTable tall(2, *TapeAlphabet::Make({"a", "b", "c", "d"}));
    for (int r = 1; r < 5; ++r)
        tall.SetCell(1, r, "t" + std::to_string(r));
    tall.Select(1, 1);
    TableClipboardData clipboard;
    CopyColumn(clipboard, tall);
    EXPECT_EQ(clipboard.Count, 4);

    DocumentTable table(2);
    table.Select(2, 1);
    PasteColumn(clipboard, table);
    EXPECT_EQ(ColumnTexts(table, 2), (std::vector<std::string>{"t1", "t2"}));
    EXPECT_EQ(table.RowCount(), TapeAlphabet().Size() + 1);
}

TEST(TableClipboardTest, EachCopyReplacesTheContentAndTheShownItem)
{
    DocumentTable table(4);
    table.SetCell(1, 1, "0>1");
    table.SetCell(1, 2, "1>1");
    table.SetCell(2, 1, "0<2");
    TableClipboardData clipboard;

    // Before the first copy Shift+Insert does nothing.
    table.Select(3, 2);
    PasteShown(clipboard, table, PasteItem::None);
    EXPECT_EQ(table.Cell(3, 2), "");

    table.Select(1, 1);
    PasteItem shown = CopyColumn(clipboard, table);
    shown = CopyRow(clipboard, table);
    EXPECT_EQ(shown, PasteItem::Row);
    EXPECT_EQ(clipboard.Count, 4);
    EXPECT_EQ(clipboard.Texts, (std::vector<std::string>{"0>1", "0<2", "", ""}));

    // Shift+Insert pastes the kind last copied: the row.
    table.Select(1, 2);
    PasteShown(clipboard, table, shown);
    EXPECT_EQ(RowTexts(table, 2), (std::vector<std::string>{"0>1", "0<2", "", ""}));
    EXPECT_EQ(table.Cell(1, 1), "0>1");

    shown = CopyColumn(clipboard, table);
    EXPECT_EQ(shown, PasteItem::Column);
    table.Select(4, 1);
    PasteShown(clipboard, table, shown);
    EXPECT_EQ(ColumnTexts(table, 4), (std::vector<std::string>{"0>1", "0>1"}));
}

}  // namespace
