#include "ProgramTable.h"
#include "ToolsTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

#include <vector>

namespace {

using Texts = std::vector<std::string>;

class TableClipboardWindowTest : public ToolsWindowTest {
protected:
    Texts Row(int row) const
    {
        Texts texts;
        for (int c = 1; c < Table()->ColCount(); ++c)
            texts.push_back(Table()->Cell(c, row));
        return texts;
    }
    Texts Column(int col) const { return {Table()->Cell(col, 1), Table()->Cell(col, 2)}; }
    void ShiftInsert() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert, Qt::ShiftModifier); }
};

TEST_F(TableClipboardWindowTest, PasteItemsHiddenUntilTheFirstCopy)
{
    EXPECT_FALSE(form->PasteC->isVisible());
    EXPECT_FALSE(form->PasteR->isVisible());
    Table()->SetCell(2, 1, "0>1");
    ClickCell(Table(), 2, 2);
    ShiftInsert();
    EXPECT_EQ(Table()->Cell(2, 2), "") << "nothing to paste yet";
    EXPECT_EQ(Table()->Cell(2, 1), "0>1");
}

TEST_F(TableClipboardWindowTest, ShiftInsertWhileEditingUsesOnlyTheTablesClipboard)
{
    QGuiApplication::clipboard()->setText("1>3");
    ClickCell(Table(), 2, 1);
    QTest::keyClick(Table(), '0');  // opens the cell's editor
    ASSERT_TRUE(Table()->EditorShown());
    ShiftInsert();
    EXPECT_EQ(Table()->Cell(2, 1), "0") << "before the first copy Shift+Insert does nothing";
    EXPECT_EQ(Table()->Editor()->text(), QString("0"));
    QTest::keyClick(Table()->Editor(), Qt::Key_Escape);  // the cell is empty again

    Table()->SetCell(1, 1, "0>1");
    Table()->SetCell(1, 2, "1<2");
    ClickCell(Table(), 1, 1);
    ChooseFromTableMenu(1, 1, form->CopyC);
    ClickCell(Table(), 3, 1);
    QTest::keyClick(Table(), '1');
    ASSERT_TRUE(Table()->EditorShown());
    ShiftInsert();
    EXPECT_EQ(Column(3), (Texts{"0>1", "1<2"})) << "the copied column, not the desktop's text";
    EXPECT_EQ(Table()->Editor()->text(), QString("0>1"));
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(TableClipboardWindowTest, ColumnCopiedIntoAnotherColumn)
{
    Table()->SetCell(1, 1, "0>2");
    Table()->SetCell(1, 2, "1<3");
    Table()->SetCell(3, 2, "1!0");
    ClickCell(Table(), 1, 2);
    ChooseFromTableMenu(1, 2, form->CopyC);
    EXPECT_TRUE(form->PasteC->isVisible());
    EXPECT_FALSE(form->PasteR->isVisible());

    ClickCell(Table(), 3, 1);
    ChooseFromTableMenu(3, 1, form->PasteC);
    EXPECT_EQ(Column(3), (Texts{"0>2", "1<3"}));
    EXPECT_EQ(Column(1), Column(3));
    EXPECT_EQ(Table()->Cell(3, 0), "Q2");
}

TEST_F(TableClipboardWindowTest, RowOfSixIntoFourAndFourIntoSix)
{
    // Six state columns: two added with Ctrl+A.
    ClickCell(Table(), 1, 2);
    QTest::keyClick(Table(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Table(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(StateColumnCount(*Table()), 6);
    for (int c = 1; c <= 6; ++c)
        Table()->SetCell(c, 2, "1>" + std::to_string(c - 1));
    ChooseFromTableMenu(1, 2, form->CopyR);

    // A new machine of four columns takes the first four; the clipboard survives New.
    form->NewMachine();
    ASSERT_EQ(StateColumnCount(*Table()), 4);
    EXPECT_TRUE(form->PasteR->isVisible());
    ClickCell(Table(), 2, 2);
    ChooseFromTableMenu(2, 2, form->PasteR);
    EXPECT_EQ(Row(2), (Texts{"1>0", "1>1", "1>2", "1>3"}));
    QTest::keyClick(Table(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Row(2).back(), "") << "the dropped texts were not kept anywhere";

    // Four into six: Q4 and Q5 keep their texts.
    form->NewMachine();
    Table()->SetCell(1, 1, "0<0");
    Table()->SetCell(4, 1, "0<3");
    ClickCell(Table(), 1, 1);
    ChooseFromTableMenu(1, 1, form->CopyR);
    QTest::keyClick(Table(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Table(), Qt::Key_A, Qt::ControlModifier);
    Table()->SetCell(5, 2, "1>4");
    Table()->SetCell(6, 2, "1>5");
    Table()->SetCell(2, 2, "1!1");
    ClickCell(Table(), 3, 2);
    ShiftInsert();
    EXPECT_EQ(Row(2), (Texts{"0<0", "", "", "0<3", "1>4", "1>5"}));
}

TEST_F(TableClipboardWindowTest, ShiftInsertPastesTheKindCopiedLast)
{
    Table()->SetCell(1, 1, "0>1");
    Table()->SetCell(2, 1, "1>2");
    Table()->SetCell(1, 2, "1<1");
    ClickCell(Table(), 1, 1);
    ChooseFromTableMenu(1, 1, form->CopyC);
    ChooseFromTableMenu(1, 1, form->CopyR);
    EXPECT_FALSE(form->PasteC->isVisible());
    EXPECT_TRUE(form->PasteR->isVisible());

    ClickCell(Table(), 3, 2);
    ShiftInsert();
    EXPECT_EQ(Row(2), (Texts{"0>1", "1>2", "", ""}));
    EXPECT_EQ(Column(3), (Texts{"", ""})) << "a row was pasted, not a column";

    ClickCell(Table(), 2, 2);
    ChooseFromTableMenu(2, 2, form->CopyC);
    EXPECT_TRUE(form->PasteC->isVisible());
    EXPECT_FALSE(form->PasteR->isVisible());
    ClickCell(Table(), 4, 1);
    ShiftInsert();
    EXPECT_EQ(Column(4), (Texts{"1>2", "1>2"}));
}

TEST_F(TableClipboardWindowTest, InvalidAndLongTextsArePastedRaw)
{
    // Copied from an empty current cell, so that leaving it validates nothing.
    const std::string longText = "1>" + std::string(3000, '7') + " and more";
    Table()->SetCell(1, 1, longText);
    Table()->SetCell(2, 1, "2>1 junk");
    ClickCell(Table(), 4, 1);
    ChooseFromTableMenu(4, 1, form->CopyR);
    ClickCell(Table(), 1, 2);
    ChooseFromTableMenu(1, 2, form->PasteR);
    EXPECT_EQ(Row(2), (Texts{longText, "2>1 junk", "", ""}));
    EXPECT_TRUE(sink.shown.empty()) << "pasting validates nothing";
}

}  // namespace
