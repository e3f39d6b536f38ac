#include "UiTestSupport.h"
#include "Unit1Tape.h"

#include <QImage>

namespace {

// Typing on the main tape, cell by cell, through the real grid.
class Typing : public MainWindow {
protected:
    void TypeAt(int cell, const QString& keys)
    {
        ClickCell(Tape(), cell, 1);
        Type(Tape(), keys);
    }
    bool TapeButtonsEnabled() const
    {
        const bool clear = Action("TBClearLenta")->isEnabled();
        EXPECT_EQ(Action("TBSaveLenta")->isEnabled(), clear);
        return clear;
    }
    void ExpectExtent(int first, int last)
    {
        EXPECT_EQ(form->Tape->Extent().First, first);
        EXPECT_EQ(form->Tape->Extent().Last, last);
    }
};

TEST_F(Typing, ASymbolOnTheEmptyTape)
{
    TypeAt(4, "1");
    EXPECT_EQ(Tape()->Cell(4, 1), "1");
    ExpectExtent(4, 4);
    EXPECT_EQ(form->StatusPanelText(0), QStringLiteral("мин 5"));
    EXPECT_EQ(form->StatusPanelText(1), QStringLiteral("макс 5"));
    EXPECT_TRUE(TapeButtonsEnabled());
    EXPECT_TRUE(sink.shown.empty());
    // Typing does not move the current cell.
    EXPECT_EQ(Tape()->Col(), 4);
}

TEST_F(Typing, EmptyingTheEndsMovesTheExtentAndFinallyEmptiesTheTape)
{
    TypeAt(2, "0");
    TypeAt(7, "0");
    TypeAt(2, " ");
    ExpectExtent(7, 7);
    EXPECT_EQ(form->StatusPanelText(0), QStringLiteral("мин 8"));
    EXPECT_TRUE(TapeButtonsEnabled());

    TypeAt(7, " ");
    ExpectExtent(-1, -1);
    EXPECT_EQ(form->StatusPanelText(0), QStringLiteral("нет"));
    EXPECT_EQ(form->StatusPanelText(1), QStringLiteral("нет"));
    EXPECT_FALSE(TapeButtonsEnabled());

    // A space on an empty cell changes nothing, the buttons included.
    TypeAt(3, " ");
    EXPECT_FALSE(TapeButtonsEnabled());
}

TEST_F(Typing, EmptyingAnInnerCellLeavesExtentAndButtons)
{
    TypeAt(2, "0");
    TypeAt(5, "0");
    TypeAt(7, "0");
    form->TBClearLenta->setEnabled(false);  // so "not touched" shows
    TypeAt(5, " ");
    EXPECT_EQ(Tape()->Cell(5, 1), "");
    ExpectExtent(2, 7);
    EXPECT_FALSE(Action("TBClearLenta")->isEnabled());
}

TEST_F(Typing, TheSameSymbolAgainCountsAsAChange)
{
    TypeAt(4, "1");
    form->TBClearLenta->setEnabled(false);
    form->TBSaveLenta->setEnabled(false);
    TypeAt(4, "1");
    EXPECT_TRUE(TapeButtonsEnabled());
}

TEST_F(Typing, CharactersOutsideTheAlphabetAreReported)
{
    TypeAt(4, "1");
    form->SetStatusPanel(0, "stale");
    const std::pair<QString, std::string> cases[] = {
        {QStringLiteral("a"), "a"},
        {QStringLiteral("2"), "2"},
        {QStringLiteral("я"), "я"},   // Windows-1251, but not the alphabet
        {QStringLiteral("中"), "中"},  // not even Windows-1251
    };
    for (const auto& [typed, shown] : cases) {
        SCOPED_TRACE(shown);
        sink.shown.clear();
        TypeAt(4, typed);
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(sink.shown[0].Id, MessageId::SymbolNotInAlphabet);
        EXPECT_EQ(sink.shown[0].Text, "Символ '" + shown + "' отсутствует во внешнем алфавите!");
        EXPECT_EQ(Tape()->Cell(4, 1), "1");
        ExpectExtent(4, 4);
    }
    // The status is written again even so.
    EXPECT_EQ(form->StatusPanelText(0), QStringLiteral("мин 5"));

    // Keys that type a control character: the message names the key rather
    // than quoting the character itself, a line break among them.
    const std::pair<Qt::Key, std::string> keys[] = {
        {Qt::Key_Backspace, "Backspace"},
        {Qt::Key_Return, "Enter"},
        {Qt::Key_Enter, "Enter"},
        {Qt::Key_Escape, "Esc"},
    };
    for (const auto& [key, name] : keys) {
        SCOPED_TRACE(name);
        sink.shown.clear();
        ClickCell(Tape(), 4, 1);
        QTest::keyClick(Tape(), key);
        ASSERT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::SymbolNotInAlphabet});
        EXPECT_EQ(sink.shown[0].Text, "Символ '" + name + "' отсутствует во внешнем алфавите!");
        EXPECT_EQ(Tape()->Cell(4, 1), "1");
    }
}

TEST_F(Typing, DeleteIsNoCharacter)
{
    // The desktop gives Delete the text DEL; it is a key without a character,
    // as the space is the way to empty a cell.
    TypeAt(4, "1");
    ClickCell(Tape(), 4, 1);
    QTest::sendKeyEvent(QTest::Press, Tape(), Qt::Key_Delete, QStringLiteral("\x7f"), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, Tape(), Qt::Key_Delete, QStringLiteral("\x7f"), Qt::NoModifier);
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_EQ(Tape()->Cell(4, 1), "1");
    ExpectExtent(4, 4);
}

TEST_F(Typing, KeysWithCtrlOrAltTypeNothing)
{
    TypeAt(4, "0");
    // As the desktop gives them: Ctrl and Alt keep the digit's or letter's
    // text, Ctrl with a letter gives a control character.
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
    };
    const Case cases[] = {
        {Qt::Key_1, Qt::ControlModifier, "1"},
        {Qt::Key_1, Qt::AltModifier, "1"},
        {Qt::Key_F, Qt::AltModifier, "f"},
        {Qt::Key_F, Qt::ControlModifier, "\x06"},
        {Qt::Key_Space, Qt::ControlModifier, " "},
        {Qt::Key_0, Qt::ControlModifier | Qt::AltModifier, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ClickCell(Tape(), 4, 1);
        QTest::sendKeyEvent(QTest::Press, Tape(), c.key, QString::fromLatin1(c.text), c.modifiers);
        QTest::sendKeyEvent(QTest::Release, Tape(), c.key, QString::fromLatin1(c.text), c.modifiers);
        EXPECT_TRUE(sink.shown.empty());
        EXPECT_EQ(Tape()->Cell(4, 1), "0");
        ExpectExtent(4, 4);
    }
    // Shift still types what it gives: "!" is no symbol of the alphabet.
    QTest::sendKeyEvent(QTest::Press, Tape(), Qt::Key_Exclam, QStringLiteral("!"), Qt::ShiftModifier);
    EXPECT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::SymbolNotInAlphabet});
}

TEST_F(Typing, TabLeavesTheTapeInsteadOfTyping)
{
    ClickCell(Tape(), 4, 1);
    QTest::keyClick(Tape(), Qt::Key_Tab);
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_TRUE(Table()->hasFocus());
}

TEST_F(Typing, ArrowsMoveTheCurrentCell)
{
    ClickCell(Tape(), 4, 1);
    QTest::keyClick(Tape(), Qt::Key_Right);
    QTest::keyClick(Tape(), Qt::Key_1);
    EXPECT_EQ(Tape()->Cell(5, 1), "1");
    QTest::keyClick(Tape(), Qt::Key_Up);  // the header row is not a place to go
    EXPECT_EQ(Tape()->Row(), 1);
}

using StartCell = MainWindow;

TEST_F(StartCell, TheButtonMovesTheFrame)
{
    GridWidget* tape = Tape();
    ClickCell(tape, 12, 1);
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(tape, Qt::Key_Right);
    ClickButton("TBSetStart");
    EXPECT_EQ(form->Document.StartCell(), 19);
    EXPECT_TRUE(tape->hasFocus());  // the tool button took no focus

    ClickCell(tape, 12, 1);  // the frame shows on a cell that is not current
    const QRect framed = tape->CellRect(19, 1);
    const QImage image = tape->viewport()->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(framed.left(), framed.center().y())), QColor(0, 0, 255));
    EXPECT_EQ(QColor(image.pixel(framed.right(), framed.center().y())), QColor(0, 0, 255));
    EXPECT_EQ(QColor(image.pixel(framed.center().x(), framed.top())), QColor(0, 0, 255));
    EXPECT_EQ(QColor(image.pixel(framed.center().x(), framed.bottom())), QColor(0, 0, 255));
    EXPECT_EQ(QColor(image.pixel(framed.left() + 1, framed.center().y())), QColor(255, 255, 255));
    const QRect old = tape->CellRect(9, 1);
    EXPECT_NE(QColor(image.pixel(old.left(), old.center().y())), QColor(0, 0, 255));
    // Nothing else gets a frame of the program's own, not the header above.
    const QRect header = tape->CellRect(19, 0);
    EXPECT_NE(QColor(image.pixel(header.left(), header.center().y())), QColor(0, 0, 255));
}

TEST_F(StartCell, ClearingTheTape)
{
    ClickCell(Tape(), 3, 1);
    Type(Tape(), "1");
    Tape()->Select(30, 1);
    Type(Tape(), "0");
    ClickButton("TBClearLenta");
    for (int col = 0; col < 999; ++col) {
        ASSERT_EQ(Tape()->Cell(col, 0), std::to_string(col + 1));
        ASSERT_EQ(Tape()->Cell(col, 1), "");
    }
    EXPECT_EQ(form->Tape->Extent().First, -1);
    EXPECT_EQ(form->Tape->Extent().Grid, Tape());
    EXPECT_EQ(form->StatusPanelText(0), QStringLiteral("нет"));
    EXPECT_FALSE(Action("TBClearLenta")->isEnabled());
    EXPECT_FALSE(Action("TBSaveLenta")->isEnabled());
    EXPECT_EQ(form->Document.StartCell(), 9);  // the frame stays
}

TEST_F(StartCell, ScrollingToTheHead)
{
    struct Case {
        int head, left, right;  // cells that must be in view around the head
    };
    const Case cases[] = {{0, 0, 8}, {500, 492, 505}, {998, 990, 998}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        form->Document.SetStartCell(c.head);
        form->ScrollTapeToHead();
        EXPECT_EQ(Tape()->Col(), c.head);
        EXPECT_FALSE(Tape()->CellRect(c.left, 1).isEmpty());
        EXPECT_FALSE(Tape()->CellRect(c.right, 1).isEmpty());
    }
}

TEST_F(StartCell, NewMachineEmptiesTheTape)
{
    for (int cell = 4; cell <= 19; ++cell) {
        ClickCell(Tape(), 9, 1);
        Tape()->Select(cell, 1);
        Type(Tape(), "1");
    }
    form->NewMachine();
    EXPECT_EQ(Tape()->Cell(10, 1), "");
    EXPECT_EQ(form->StatusPanelText(0), QStringLiteral("нет"));
    EXPECT_EQ(form->StatusPanelText(1), QStringLiteral("нет"));
    EXPECT_EQ(Tape()->Col(), 9);
}

}  // namespace
