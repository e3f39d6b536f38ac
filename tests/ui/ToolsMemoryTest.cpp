#include "ToolsTestSupport.h"

#include "StatusPanel.h"

#include <QFontMetrics>
#include <QStatusBar>
#include <QTemporaryDir>

namespace {

using TapeCells = std::map<int, char>;

// What StoreTwoOnes puts on the tape and in the buffer.
const TapeCells kTwoOnes{{3, '1'}, {5, '1'}};

class MemoryWindowTest : public ToolsWindowTest {
protected:
    // "1" in the cells numbered 4 and 6, then "Запомнить ленту".
    void StoreTwoOnes()
    {
        TypeOnTape(Tape(), 3, '1');
        TypeOnTape(Tape(), 5, '1');
        Click(form->TBSaveLenta);
    }
    void ShowMemory()
    {
        Click(form->TBShowLenta);
        ASSERT_TRUE(Form2->isVisible());
    }
    void CloseMemory()
    {
        Form2->close();
        ASSERT_FALSE(Form2->isVisible());
    }
};

TEST_F(MemoryWindowTest, TheWindowAsItStarts)
{
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_EQ(Form2->windowTitle(), "Информационная лента (память)");
    EXPECT_TRUE(Form2->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ((Form2->windowFlags() & Qt::WindowType_Mask), Qt::Tool);
    // Wider than the designed 200 where the caption needs it.
    EXPECT_EQ(Form2->geometry().topLeft(), QPoint(507, 150));
    EXPECT_EQ(Form2->height(), 110);
    EXPECT_GE(Form2->width(), 200);
    EXPECT_EQ(Form2->minimumHeight(), 110);
    EXPECT_EQ(Form2->maximumHeight(), 110);
    EXPECT_EQ(Form2->minimumWidth(), 200);
    EXPECT_EQ(MemoryGridOf()->ColCount(), TapeLength);
    for (QAction* a : {form->TBSaveLenta, form->TBRestoreLenta, form->TBShowLenta, form->TBClearLenta})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
}

TEST_F(MemoryWindowTest, SaveClearRestoreThenShow)
{
    StoreTwoOnes();
    EXPECT_TRUE(form->TBRestoreLenta->isEnabled());
    EXPECT_TRUE(form->TBShowLenta->isEnabled());
    EXPECT_FALSE(Form2->isVisible()) << "saving does not show the window";

    Click(form->TBClearLenta);
    EXPECT_TRUE(Symbols(*Tape()).empty());
    Click(form->TBRestoreLenta);
    EXPECT_EQ(Symbols(*Tape()), kTwoOnes);
    EXPECT_EQ(form->StatusPanelText(0), "мин 4");
    EXPECT_EQ(form->StatusPanelText(1), "макс 6");
    EXPECT_TRUE(form->TBClearLenta->isEnabled());
    EXPECT_EQ(form->Document.StartCell(), kStartHeadCell);

    EXPECT_TRUE(form->TBSave->isEnabled());
    ShowMemory();
    EXPECT_EQ(Symbols(*MemoryGridOf()), kTwoOnes);
    EXPECT_EQ(MemoryGridOf()->Cell(0, 0), "1");
    EXPECT_EQ(MemoryGridOf()->Cell(998, 0), "999");
    EXPECT_EQ(Form2->PanelText(0), "мин 4");
    EXPECT_EQ(Form2->PanelText(1), "макс 6");
    EXPECT_EQ(Form2->PanelText(2), "");
    EXPECT_FALSE(form->TBSave->isEnabled()) << "the tool button follows the shown window";
    EXPECT_TRUE(form->MSave->isEnabled()) << "the menu item does not";
    CloseMemory();
    EXPECT_TRUE(form->TBSave->isEnabled());
}

TEST_F(MemoryWindowTest, TypingInTheShownWindowThenRestore)
{
    StoreTwoOnes();
    ShowMemory();
    TypeOnTape(MemoryGridOf(), 9, '0');
    EXPECT_EQ(Form2->PanelText(1), "макс 10");
    EXPECT_EQ(BufferSymbols(), kTwoOnes) << "typing does not reach the buffer";
    EXPECT_FALSE(form->TBSave->isEnabled());

    Click(form->TBRestoreLenta);
    const TapeCells three{{3, '1'}, {5, '1'}, {9, '0'}};
    EXPECT_EQ(Symbols(*Tape()), three);
    EXPECT_EQ(BufferSymbols(), three);
    EXPECT_EQ(form->StatusPanelText(1), "макс 10");
}

TEST_F(MemoryWindowTest, ShowingAgainDiscardsTypingAndHidingStoresIt)
{
    StoreTwoOnes();
    ShowMemory();
    TypeOnTape(MemoryGridOf(), 11, '1');
    Click(form->TBShowLenta);
    EXPECT_EQ(Symbols(*MemoryGridOf()), kTwoOnes);
    EXPECT_EQ(Form2->PanelText(1), "макс 6");

    TypeOnTape(MemoryGridOf(), 11, '1');
    CloseMemory();
    EXPECT_EQ(BufferSymbols(), (TapeCells{{3, '1'}, {5, '1'}, {11, '1'}}));
    ShowMemory();
    EXPECT_EQ(Symbols(*MemoryGridOf()), (TapeCells{{3, '1'}, {5, '1'}, {11, '1'}}));
    EXPECT_EQ(Form2->PanelText(1), "макс 12");
}

TEST_F(MemoryWindowTest, SaveWhileShownReplacesTheWindowsTape)
{
    StoreTwoOnes();
    ShowMemory();
    TypeOnTape(MemoryGridOf(), 14, '0');
    TypeOnTape(Tape(), 7, '0');
    Click(form->TBSaveLenta);
    const TapeCells now{{3, '1'}, {5, '1'}, {7, '0'}};
    EXPECT_EQ(Symbols(*MemoryGridOf()), now);
    EXPECT_EQ(Form2->PanelText(0), "мин 4");
    EXPECT_EQ(Form2->PanelText(1), "макс 8");
    EXPECT_EQ(BufferSymbols(), now);
}

TEST_F(MemoryWindowTest, ForeignCharacterAndBlankInTheWindow)
{
    StoreTwoOnes();
    ShowMemory();
    ClickTapeCell(MemoryGridOf(), 5);
    QTest::keyClicks(MemoryGridOf(), "a");
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].Id, MessageId::SymbolNotInAlphabetMemory);
    EXPECT_EQ(sink.shown[0].Text, "Символ 'a' отсутствует во внешнем алфавите! Ввод НЕВОЗМОЖЕН");
    EXPECT_EQ(Symbols(*MemoryGridOf()), kTwoOnes);

    // A character Windows-1251 cannot hold is refused the same way, shown as typed.
    Type(MemoryGridOf(), QString::fromUtf8("€"));  // in Windows-1251, but no symbol
    Type(MemoryGridOf(), QString::fromUtf8("漢"));  // not in Windows-1251
    ASSERT_EQ(sink.shown.size(), 3u);
    EXPECT_EQ(sink.shown[1].Text, "Символ '€' отсутствует во внешнем алфавите! Ввод НЕВОЗМОЖЕН");
    EXPECT_EQ(sink.shown[2].Text, "Символ '漢' отсутствует во внешнем алфавите! Ввод НЕВОЗМОЖЕН");

    // A blank on the last written cell empties it and the extent follows.
    QTest::keyClicks(MemoryGridOf(), " ");
    EXPECT_EQ(Symbols(*MemoryGridOf()), (TapeCells{{3, '1'}}));
    EXPECT_EQ(Form2->PanelText(0), "мин 4");
    EXPECT_EQ(Form2->PanelText(1), "макс 4");
    EXPECT_EQ(sink.shown.size(), 3u);
    // Nothing of the main window changed.
    EXPECT_EQ(Symbols(*Tape()), kTwoOnes);
    EXPECT_FALSE(form->TBSave->isEnabled());
}

TEST_F(MemoryWindowTest, ControlKeysInTheWindow)
{
    StoreTwoOnes();
    ShowMemory();
    ClickTapeCell(MemoryGridOf(), 5);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* refused;  // the character of the message, or none
    };
    for (const Case& c : {Case{Qt::Key_Backspace, {}, "Backspace"}, Case{Qt::Key_Return, {}, "Enter"},
                          Case{Qt::Key_Tab, {}, nullptr}, Case{Qt::Key_Backtab, Qt::ShiftModifier, nullptr}}) {
        sink.shown.clear();
        QTest::keyClick(MemoryGridOf(), c.key, c.modifiers);
        if (c.refused == nullptr) {
            EXPECT_TRUE(sink.shown.empty()) << "Tab types nothing, key " << c.key;
        } else {
            ASSERT_EQ(sink.shown.size(), 1u) << c.key;
            EXPECT_EQ(sink.shown[0].Text, FormatMessage(MessageId::SymbolNotInAlphabetMemory, c.refused));
        }
        EXPECT_EQ(Symbols(*MemoryGridOf()), kTwoOnes);
    }
}

TEST_F(MemoryWindowTest, EmptyingTheWindowsTapeShowsNone)
{
    StoreTwoOnes();
    ShowMemory();
    ClickTapeCell(MemoryGridOf(), 3);
    QTest::keyClicks(MemoryGridOf(), " ");
    ClickTapeCell(MemoryGridOf(), 5);
    QTest::keyClicks(MemoryGridOf(), " ");
    EXPECT_EQ(Form2->PanelText(0), "нет");
    EXPECT_EQ(Form2->PanelText(1), "нет");
    CloseMemory();
    EXPECT_TRUE(BufferValid());
    EXPECT_TRUE(BufferSymbols().empty());
    Click(form->TBRestoreLenta);
    EXPECT_TRUE(Symbols(*Tape()).empty());
    EXPECT_EQ(form->StatusPanelText(0), "нет");
}

TEST_F(MemoryWindowTest, NewWhileShownKeepsTheWindowsTapeForTheBuffer)
{
    StoreTwoOnes();
    ShowMemory();
    Click(form->TBNew);
    for (QAction* a : {form->TBSaveLenta, form->TBRestoreLenta, form->TBShowLenta, form->TBClearLenta})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(BufferValid());
    EXPECT_TRUE(BufferSymbols().empty());
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_EQ(Symbols(*MemoryGridOf()), kTwoOnes);

    CloseMemory();
    EXPECT_TRUE(BufferValid());
    EXPECT_EQ(BufferSymbols(), kTwoOnes);
    EXPECT_TRUE(form->TBSave->isEnabled());
}

TEST_F(MemoryWindowTest, LoadingAFileFillsTheHiddenWindowsTape)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("memory.vx0");
    StoreTwoOnes();
    form->SaveDialog1CanClose(path);  // the user confirmed the name in the save dialog
    Click(form->TBNew);
    EXPECT_FALSE(form->TBShowLenta->isEnabled());

    form->OpenDialog1CanClose(path);
    ASSERT_TRUE(sink.shown.empty());
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_EQ(Symbols(*MemoryGridOf()), kTwoOnes);
    EXPECT_EQ(Form2->PanelText(0), "мин 4");
    EXPECT_EQ(Form2->PanelText(1), "макс 6");
    EXPECT_TRUE(form->TBShowLenta->isEnabled());
    ShowMemory();
    EXPECT_EQ(Symbols(*MemoryGridOf()), kTwoOnes);
    Click(form->TBClearLenta);
    Click(form->TBRestoreLenta);
    EXPECT_EQ(Symbols(*Tape()), kTwoOnes);
}

TEST_F(MemoryWindowTest, SavingWhileShownWritesTheBufferWithoutTheWindowsEdits)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("shown.vx0");
    StoreTwoOnes();
    form->SaveDialog1CanClose(path);
    ShowMemory();
    TypeOnTape(MemoryGridOf(), 20, '0');
    EXPECT_FALSE(form->ButtonOf(form->TBSave)->isEnabled());
    form->MSave->trigger();  // the File menu's "Сохранить" still saves
    Form2->close();          // hiding stores the edit, but the file has the buffer of before

    form->OpenDialog1CanClose(path);
    ASSERT_TRUE(sink.shown.empty());
    EXPECT_EQ(BufferSymbols(), kTwoOnes);
    EXPECT_EQ(Symbols(*MemoryGridOf()), kTwoOnes);
}

TEST_F(MemoryWindowTest, TheCurrentCellStaysHighlightedWithTheFocus)
{
    // A pixel of the cell's background, clear of its text and focus frame.
    const auto background = [](GridWidget* grid, int cell) {
        const QRect rect = grid->CellRect(cell, 1);
        return QColor(grid->viewport()->grab().toImage().pixel(rect.right() - 2, rect.top() + 2));
    };
    const QColor highlight(0, 120, 215);

    StoreTwoOnes();
    ShowMemory();
    QApplication::setActiveWindow(Form2);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
    ClickTapeCell(MemoryGridOf(), 3);
    ASSERT_TRUE(MemoryGridOf()->FocusWithin());
    EXPECT_EQ(background(MemoryGridOf(), 3), highlight);
    EXPECT_NE(background(MemoryGridOf(), 4), highlight);

    // The main tape shows only the focus frame on its current cell.
    CloseMemory();
    ReactivateWindowOf(Tape());
    ClickTapeCell(Tape(), 3);
    ASSERT_TRUE(Tape()->FocusWithin());
    EXPECT_NE(background(Tape(), 3), highlight);
}

TEST_F(MemoryWindowTest, TheExtentPanelsHoldTheWidestExtent)
{
    StoreTwoOnes();
    ShowMemory();
    for (QStatusBar* bar : {Form2->StatusBar1, form->StatusBar1}) {
        for (const char* name : {"StatusPanel0", "StatusPanel1"}) {
            const auto* panel = bar->findChild<StatusPanel*>(QString::fromLatin1(name));
            ASSERT_NE(panel, nullptr) << name;
            // The text starts 2 pixels into the panel's contents.
            EXPECT_GE(panel->contentsRect().width() - 3,
                      QFontMetrics(panel->font()).horizontalAdvance(QStringLiteral("макс 999")))
                << bar->window()->objectName().toStdString() << " " << name;
        }
    }
}

TEST_F(MemoryWindowTest, CaptionAndPanelsShowWhole)
{
    StoreTwoOnes();
    ShowMemory();
    // The caption in a bold title font, with room beside it for the frame's
    // icon and three buttons.
    QFont title = QApplication::font();
    title.setBold(true);
    EXPECT_GE(Form2->width(), QFontMetrics(title).horizontalAdvance(Form2->windowTitle()) + 4 * 20);
    // One font in the window and its status bar.
    for (const auto* panel : Form2->StatusBar1->findChildren<StatusPanel*>())
        EXPECT_EQ(panel->font(), Form2->font()) << panel->objectName().toStdString();
}

TEST_F(MemoryWindowTest, KeysWithCtrlOrAltTypeNothingInTheWindow)
{
    StoreTwoOnes();
    ShowMemory();
    ClickTapeCell(MemoryGridOf(), 7);
    QTest::sendKeyEvent(QTest::Click, MemoryGridOf(), Qt::Key_1, QStringLiteral("1"), Qt::ControlModifier);
    QTest::sendKeyEvent(QTest::Click, MemoryGridOf(), Qt::Key_F, QStringLiteral("f"), Qt::AltModifier);
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_EQ(Symbols(*MemoryGridOf()), kTwoOnes);
}

}  // namespace
