#include "ProgramTable.h"
#include "Unit4.h"
#include "UiTestSupport.h"

#include <QImage>
#include <QLineEdit>
#include <QFile>
#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

class Editing : public MainWindow {
protected:
    // Types into a cell the way a user does: click, then keys.
    void TypeInto(int col, int row, const QString& text)
    {
        ClickCell(Table(), col, row);
        Type(KeyTarget(), text);
    }
    QWidget* KeyTarget() const
    {
        return Table()->EditorShown() ? static_cast<QWidget*>(Table()->Editor()) : static_cast<QWidget*>(Table());
    }
};

TEST_F(Editing, TheCellFollowsEveryKeystroke)
{
    ClickCell(Table(), 2, 1);
    Type(Table(), "1");
    ASSERT_TRUE(Table()->EditorShown());
    EXPECT_EQ(Table()->Cell(2, 1), "1");
    Type(Table()->Editor(), " > 2");
    EXPECT_EQ(Table()->Cell(2, 1), "1 > 2");
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(Editing, EnterValidatesAlsoWhileEditing)
{
    TypeInto(2, 1, "  1 < 03 rest");
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    EXPECT_EQ(Table()->Cell(2, 1), "1<3");
    EXPECT_FALSE(Table()->EditorShown());
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_TRUE(Table()->hasFocus());

    // Enter on an empty cell, with a modifier too, is a syntax error.
    ClickCell(Table(), 3, 2);
    QTest::keyClick(Table(), Qt::Key_Enter, Qt::ShiftModifier);
    EXPECT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::SyntaxError});
    EXPECT_EQ(Table()->Cell(3, 2), "");
}

TEST_F(Editing, EnterReportsAnUndefinedStateAndFreesTheMark)
{
    TypeInto(1, 1, "0>3");
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    EXPECT_EQ(Table()->Cell(1, 1), "0>3");
    ClickButton("TBSetPause");
    ASSERT_EQ(form->Document.StopMarks().Find(1, 1), 0);

    TypeInto(1, 1, "0>4");
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    EXPECT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::UndefinedState});
    EXPECT_EQ(sink.shown[0].Text, "Заданное внутренее состояние НЕопределено");
    EXPECT_EQ(Table()->Cell(1, 1), "");
    EXPECT_EQ(form->Document.StopMarks().Find(1, 1), -1);
}

// Whatever sets a stop mark or the start cell, the window's or the run's, the
// document tells its watchers: the diagram and the history see it at once.
TEST_F(Editing, MarksAndTheStartCellAreToldToTheDocumentsWatchers)
{
    std::vector<DocumentChange::Kind> heard;
    const int id = form->Document.Watch([&](const DocumentChange& c) {
        if (c.What == DocumentChange::Marks || c.What == DocumentChange::Start)
            heard.push_back(c.What);
    });
    TypeInto(2, 1, "1>1");
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    ClickButton("TBSetPause");
    EXPECT_EQ(heard, std::vector{DocumentChange::Marks}) << "the stop-mark button";

    heard.clear();
    TypeInto(2, 1, "1>7");
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    EXPECT_EQ(heard, std::vector{DocumentChange::Marks}) << "the check that empties a marked cell";

    heard.clear();
    ClickTapeCell(Tape(), 4);
    ClickButton("TBSetStart");
    EXPECT_EQ(heard, std::vector{DocumentChange::Start}) << "the start-cell button";
    EXPECT_EQ(form->Document.StartCell(), 4);

    heard.clear();
    TypeInto(2, 1, "1>1");
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    ClickButton("TBTrace");
    ClickButton("TBTrace");
    EXPECT_EQ(heard, std::vector{DocumentChange::Start}) << "the carriage of a run";
    EXPECT_EQ(form->Document.StartCell(), 5);
    form->Document.Unwatch(id);
}

TEST_F(Editing, LeavingACell)
{
    // The first selection change validates nothing, whatever the cell holds.
    Table()->SetCell(1, 1, "rubbish");
    ClickCell(Table(), 2, 1);
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_EQ(Table()->Cell(1, 1), "rubbish");

    // Leaving an empty cell validates nothing.
    ClickCell(Table(), 3, 1);
    EXPECT_TRUE(sink.shown.empty());

    TypeInto(3, 1, "1 > 2");
    ClickCell(Table(), 4, 2);
    EXPECT_EQ(Table()->Cell(3, 1), "1>2");

    // Left by the keyboard: an arrow, and Tab which moves to the next cell.
    TypeInto(4, 2, "x");
    QTest::keyClick(KeyTarget(), Qt::Key_Up);
    EXPECT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::SyntaxError});
    EXPECT_EQ(Table()->Cell(4, 2), "");
    EXPECT_EQ(Table()->Row(), 1);

    TypeInto(1, 2, "\"1\"<0");
    QTest::keyClick(KeyTarget(), Qt::Key_Tab);
    EXPECT_EQ(Table()->Cell(1, 2), "1<0");
    EXPECT_EQ(Table()->Col(), 2);
    EXPECT_EQ(Table()->Row(), 2);
    EXPECT_TRUE(Table()->hasFocus());
}

TEST_F(Editing, AClickOnTheCurrentCellValidatesIt)
{
    TypeInto(2, 2, "0>");
    ClickCell(Table(), 2, 2);
    EXPECT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::SyntaxError});
    EXPECT_EQ(Table()->Cell(2, 2), "");
}

TEST_F(Editing, ARemovedColumnIsNotValidatedLater)
{
    TypeInto(4, 1, "bad");  // Q3, not yet validated
    QTest::keyClick(KeyTarget(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(Table()->ColCount(), 4);
    ClickCell(Table(), 1, 1);
    EXPECT_TRUE(sink.shown.empty());
    AddStateColumns(*Table(), 1);
    EXPECT_EQ(Table()->Cell(4, 1), "");  // came back empty
}

TEST_F(Editing, EscapePutsBackWhatTheCellHeld)
{
    Table()->SetCell(2, 1, "0>1");
    ClickCell(Table(), 2, 1);
    ClickCell(Table(), 2, 1);  // a second click opens the editor
    ASSERT_TRUE(Table()->EditorShown());
    Type(Table()->Editor(), "23");
    EXPECT_EQ(Table()->Cell(2, 1), "0>123");
    QTest::keyClick(Table()->Editor(), Qt::Key_Escape);
    EXPECT_EQ(Table()->Cell(2, 1), "0>1");
    EXPECT_FALSE(Table()->EditorShown());
}

// A symbol may be any character, so a cell takes any as typed (UTF-8);
// the alphabet decides on leaving the cell.
TEST_F(Editing, AnyCharacterIsTypedAndTheAlphabetJudgesIt)
{
    TypeInto(1, 1, "0");
    Type(Table()->Editor(), QStringLiteral("中>1"));
    EXPECT_TRUE(sink.Ids().empty());
    EXPECT_EQ(Table()->Cell(1, 1), "0中>1");
    EXPECT_EQ(Table()->Editor()->text(), QStringLiteral("0中>1"));
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    EXPECT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::SyntaxError});
}

TEST_F(Editing, CyrillicSymbolsOfTheAlphabetMakeCommands)
{
    TypeInto(1, 1, QStringLiteral("я"));
    EXPECT_EQ(Table()->Cell(1, 1), "я");
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    EXPECT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::SyntaxError});

    ASSERT_TRUE(form->Alphabet->Apply(*TapeAlphabet::FromText("яю", "")));
    sink.shown.clear();
    TypeInto(1, 1, QStringLiteral("ю > 0"));
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    EXPECT_TRUE(sink.Ids().empty());
    EXPECT_EQ(Table()->Cell(1, 1), "ю>0");
}

// Drawing, read back from the rendered grid.
class Drawing : public MainWindow {
protected:
    QColor Fill(int col, int row)
    {
        // A point of the cell away from its text.
        const QRect rect = Table()->CellRect(col, row);
        return QColor(Table()->viewport()->grab().toImage().pixel(rect.right() - 2, rect.bottom() - 2));
    }
    bool HasInk(int col, int row)
    {
        const QRect rect = Table()->CellRect(col, row);
        const QImage image = Table()->viewport()->grab().toImage();
        const QColor fill(image.pixel(rect.right() - 2, rect.bottom() - 2));
        for (int y = rect.top() + 2; y < rect.bottom() - 2; ++y)
            for (int x = rect.left() + 2; x < rect.right() - 2; ++x)
                if (QColor(image.pixel(x, y)) != fill)
                    return true;
        return false;
    }
};

TEST_F(Drawing, CommandColours)
{
    GridWidget* table = Table();
    for (int col = 1; col <= 4; ++col) {
        table->SetCell(col, 1, "1>2");
        table->SetCell(col, 2, "0>1");
    }
    table->SetCell(4, 2, "2>1");  // not a command: drawn as it stands
    form->Document.ToggleStopMark(1, 0);
    form->Document.ToggleStopMark(2, 0);
    form->State.StateColumn = 3;
    form->State.SymbolRow = 1;
    table->Repaint();
    QApplication::processEvents();

    EXPECT_EQ(Fill(1, 2), QColor(255, 255, 255));
    EXPECT_EQ(Fill(2, 1), QColor(255, 0, 0));
    EXPECT_EQ(Fill(3, 1), QColor(0, 128, 0));  // green wins over the stop mark
    EXPECT_EQ(Fill(1, 1), QColor(255, 255, 255));  // the current cell's highlight is covered
    EXPECT_TRUE(HasInk(3, 1));
    EXPECT_TRUE(HasInk(4, 2));
    EXPECT_NE(Fill(0, 1), QColor(255, 255, 255));  // headers keep the grid's own face

    // The readable form is drawn, not the stored text: the two differ in width.
    table->SetCell(1, 2, "1!1");
    QApplication::processEvents();
    const QImage drawn = table->viewport()->grab().toImage();
    const QRect rect = table->CellRect(1, 2);
    int rightmostInk = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (qGray(drawn.pixel(x, y)) < 100)
                rightmostInk = std::max(rightmostInk, x - rect.left());
    const int storedWidth = table->fontMetrics().horizontalAdvance("1!1");
    EXPECT_GT(rightmostInk, storedWidth + 2);
}

TEST_F(Drawing, StopMarkToggles)
{
    ClickCell(Table(), 2, 2);
    ClickButton("TBSetPause");  // empty cell: nothing
    EXPECT_EQ(form->Document.StopMarks().UsedCount(), 0);

    Table()->SetCell(2, 2, "0>1");
    ClickButton("TBSetPause");
    ClickCell(Table(), 1, 1);
    EXPECT_EQ(Fill(2, 2), QColor(255, 0, 0));
    ClickCell(Table(), 2, 2);
    ClickButton("TBSetPause");
    ClickCell(Table(), 1, 1);
    EXPECT_EQ(Fill(2, 2), QColor(255, 255, 255));
}

TEST_F(Drawing, ClearingKeepsTheMarks)
{
    Table()->SetCell(2, 1, "0>1");
    ClickCell(Table(), 2, 1);
    ClickButton("TBSetPause");
    Find<QAction>("ClearTable")->trigger();
    EXPECT_EQ(form->Document.StopMarks().Find(2, 1), 0);
    ClickCell(Table(), 1, 1);
    EXPECT_EQ(Fill(2, 1), QColor(255, 255, 255));
    Table()->SetCell(2, 1, "1>1");
    QApplication::processEvents();
    EXPECT_EQ(Fill(2, 1), QColor(255, 0, 0));
}

TEST_F(Drawing, HundredStopMarksAndNoMore)
{
    AddStateColumns(*Table(), 50);  // 54 states, 108 cells
    ClickCell(Table(), 1, 1);
    int marked = 0;
    for (int col = 1; col < Table()->ColCount() && marked < 101; ++col)
        for (int row = 1; row <= 2 && marked < 101; ++row, ++marked) {
            Table()->Select(col, row);
            Table()->SetCell(col, row, "0>0");
            ClickButton("TBSetPause");
        }
    EXPECT_EQ(form->Document.StopMarks().UsedCount(), 100);
    EXPECT_EQ(form->Document.StopMarks().Find(51, 1), -1);
    EXPECT_TRUE(sink.shown.empty());
}

using ContextMenu = MainWindow;

TEST_F(ContextMenu, ItemsAtStart)
{
    WithContextMenu(1, 1, [&](QMenu* menu) {
        const char* names[] = {"N6", "AddC", "DelC", "N9", "ClearTable", "ClearC", "ClearR",
                               "N3", "CopyC", "CopyR", "N5", "PasteC", "PasteR"};
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), 13);
        for (int i = 0; i < 13; ++i) {
            EXPECT_EQ(actions[i]->objectName(), names[i]);
            // Qt reports a hidden action as disabled as well.
            EXPECT_EQ(actions[i]->isEnabled(), i < 11) << names[i];
            EXPECT_EQ(actions[i]->isVisible(), i < 11) << names[i];
        }
        EXPECT_EQ(actions[1]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
        EXPECT_EQ(actions[2]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
        EXPECT_EQ(actions[11]->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Insert));
        EXPECT_EQ(actions[12]->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    });
}

TEST_F(ContextMenu, ColumnsComeAndGoDownToQ0)
{
    ClickCell(Table(), 1, 1);
    QTest::keyClick(Table(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(Table()->ColCount(), 6);
    EXPECT_EQ(Table()->Cell(5, 0), "Q4");
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(Table(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Table()->ColCount(), 2);
    EXPECT_FALSE(Action("DelC")->isEnabled());
    QTest::keyClick(Table(), Qt::Key_D, Qt::ControlModifier);  // a disabled item's shortcut does nothing
    EXPECT_EQ(Table()->ColCount(), 2);

    QTest::keyClick(Table(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Table()->Cell(2, 0), "Q1");
    EXPECT_TRUE(Action("DelC")->isEnabled());

    // New brings back four states, and the item with them.
    QTest::keyClick(Table(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_FALSE(Action("DelC")->isEnabled());
    ClickButton("TBNew");
    EXPECT_EQ(Table()->ColCount(), 5);
    EXPECT_TRUE(Action("DelC")->isEnabled());
    ClickCell(Table(), 1, 1);
    QTest::keyClick(Table(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Table()->ColCount(), 4);
}

TEST_F(ContextMenu, ShortcutsActOnlyWhileTheTableHasTheFocus)
{
    ClickCell(Table(), 1, 1);
    Type(Table(), "0");  // the editor is open: its own Ctrl+A must not win
    ASSERT_TRUE(Table()->EditorShown());
    QTest::keyClick(Table()->Editor(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Table()->ColCount(), 6);

    ClickCell(Tape(), 12, 1);
    QTest::keyClick(Tape(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Table()->ColCount(), 6);
}

TEST_F(ContextMenu, ShiftInsertRunsThePasteItemThatIsShown)
{
    QAction* pasteC = Action("PasteC");
    QAction* pasteR = Action("PasteR");
    QSignalSpy columns(pasteC, &QAction::triggered);
    QSignalSpy rows(pasteR, &QAction::triggered);
    ClickCell(Table(), 1, 1);
    QTest::keyClick(Table(), Qt::Key_Insert, Qt::ShiftModifier);  // both hidden: nothing
    EXPECT_EQ(columns.count() + rows.count(), 0);

    pasteR->setVisible(true);
    QTest::keyClick(Table(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(rows.count(), 1);

    // Also while a cell is edited: the editor's own paste does not win.
    Type(Table(), "0");
    ASSERT_TRUE(Table()->EditorShown());
    QTest::keyClick(Table()->Editor(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(rows.count(), 2);
    EXPECT_EQ(columns.count(), 0);
}

TEST_F(ContextMenu, ClearingColumnRowAndTable)
{
    GridWidget* table = Table();
    for (int col = 1; col <= 4; ++col)
        for (int row = 1; row <= 2; ++row)
            table->SetCell(col, row, "0>1");
    ClickCell(table, 2, 1);
    WithContextMenu(2, 1, [](QMenu*) {});
    Action("ClearC")->trigger();
    EXPECT_EQ(table->Cell(2, 1), "");
    EXPECT_EQ(table->Cell(2, 2), "");
    EXPECT_EQ(table->Cell(1, 1), "0>1");
    EXPECT_EQ(table->Cell(2, 0), "Q1");

    Action("ClearR")->trigger();
    for (int col = 1; col <= 4; ++col)
        EXPECT_EQ(table->Cell(col, 1), "");
    EXPECT_EQ(table->Cell(1, 2), "0>1");
    EXPECT_EQ(table->Cell(0, 1), "0");

    Action("ClearTable")->trigger();
    for (int col = 1; col <= 4; ++col)
        EXPECT_EQ(table->Cell(col, 2), "");
    EXPECT_EQ(table->Cell(0, 0), "A/Q");
    EXPECT_TRUE(sink.shown.empty());
}

// The table's shape changed by New and by loading, with what the user left
// in it: the item that removes columns, the cell checked on leaving.
class TableShape : public Editing {
protected:
    void SetUp() override
    {
        Editing::SetUp();
        ASSERT_TRUE(dir.isValid());
    }

    // A machine file of a new machine with this many states.
    QString MachineOf(int states)
    {
        QByteArray bytes = "Vexmor 01 0  0  0 0 0 0 0 0 9 ";
        for (int i = 0; i < 100; ++i)
            bytes += "-1 ";
        bytes += QByteArray::number(states) + " ";
        for (int i = 0; i < 2 * states; ++i)
            bytes += "!! ";
        const QString path = dir.filePath(QStringLiteral("states%1.vx0").arg(states));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Open on the tool bar, the file's name typed into the dialog (by
    // enterName, or set and confirmed with Enter).
    void Open(const QString& path, const std::function<void(QLineEdit*)>& enterName = {})
    {
        QTimer timer;
        timer.setInterval(20);
        // Typed again while the dialog stays up: as it shows, it may still
        // empty its name box for the folder it comes back to.
        int tries = 0;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QFileDialog* dialog = ShownFileDialog("OpenDialog1");
            if (!dialog)
                return;
            if (++tries > 20) {
                ADD_FAILURE() << "the dialog did not take the name";
                dialog->reject();
                return;
            }
            if (enterName) {
                QLineEdit* edit = FocusedNameBox(dialog);
                ASSERT_NE(edit, nullptr);
                enterName(edit);
                return;
            }
            EnterFileName(dialog, path);
        });
        timer.start();
        ClickButton("TBOpen");
        if (QFileDialog* dialog = ShownFileDialog("OpenDialog1"))
            dialog->reject();
        EXPECT_EQ(form->Files->FileName(), path.toStdString());
        ReactivateWindowOf(Table());
    }

    void RemoveColumnsDownToQ0()
    {
        ClickCell(Table(), 1, 1);
        while (Table()->ColCount() > 2)
            QTest::keyClick(Table(), Qt::Key_D, Qt::ControlModifier);
        ASSERT_FALSE(Action("DelC")->isEnabled());
    }

    QTemporaryDir dir;
};

TEST_F(TableShape, RemovingColumnsFollowsEveryChangeOfShape)
{
    RemoveColumnsDownToQ0();
    Open(MachineOf(4));
    EXPECT_EQ(Table()->ColCount(), 5);
    EXPECT_TRUE(Action("DelC")->isEnabled());
    ClickCell(Table(), 1, 1);
    QTest::keyClick(Table(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Table(), Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(Table(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Table()->ColCount(), 4);

    // A file of the one state Q0 leaves nothing to remove.
    Open(MachineOf(1));
    EXPECT_EQ(Table()->ColCount(), 2);
    EXPECT_FALSE(Action("DelC")->isEnabled());
    ClickCell(Table(), 1, 1);
    QTest::keyClick(Table(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Table()->ColCount(), 2);
}

TEST_F(TableShape, NewChecksTheCellTypedIntoAfterIt)
{
    ClickCell(Table(), 4, 1);  // Q3, "0"
    ClickButton("TBNew");
    ASSERT_EQ(Table()->Col(), 1);
    Type(Table(), "1>9");
    QTest::keyClick(KeyTarget(), Qt::Key_Tab);
    // Q9 is reported, not the empty Q3 cell left before New.
    EXPECT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::UndefinedState});
    EXPECT_EQ(Table()->Cell(1, 1), "");
    EXPECT_EQ(Table()->Cell(4, 1), "");
}

TEST_F(TableShape, OpenChecksTheCellTypedIntoAfterIt)
{
    ClickCell(Table(), 4, 2);
    Open(MachineOf(2));
    // The current cell was pulled into Q0 without a selection change.
    ASSERT_EQ(Table()->Col(), 1);
    ASSERT_EQ(Table()->Row(), 2);
    Type(Table(), "0<7");
    QTest::keyClick(KeyTarget(), Qt::Key_Tab);
    EXPECT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::UndefinedState});
    EXPECT_EQ(Table()->Cell(2, 2), "");
}

TEST_F(TableShape, RemovingTheCurrentColumnChecksTheCellMovedTo)
{
    TypeInto(4, 1, "bad");  // Q3, not yet checked
    QTest::keyClick(KeyTarget(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(Table()->Col(), 3);  // pulled into Q2
    Type(KeyTarget(), "0>5");
    QTest::keyClick(KeyTarget(), Qt::Key_Tab);
    EXPECT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::UndefinedState});
    EXPECT_EQ(Table()->Cell(3, 1), "");
}

TEST_F(TableShape, KeysAfterOpenFromAnOpenEditorReachTheTable)
{
    // The editor open on Q3 when Open is pressed: the dialog has the focus
    // while loading closes the editor, and the window gives it back after.
    ClickCell(Table(), 4, 2);
    QTest::keyClick(Table(), Qt::Key_F2);
    ASSERT_TRUE(Table()->EditorShown());
    Open(MachineOf(2));
    ASSERT_EQ(Table()->Col(), 1);
    // Keys go where the desktop sends them: to the focus widget.
    for (const char key : {'1', '>', '9'}) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key);
    }
    EXPECT_EQ(Table()->Cell(1, 2), "1>9");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::UndefinedState});
}

TEST_F(TableShape, KeysAfterAFileNameTypedWithItsCompletionReachTheTable)
{
    // In a folder of a plain name, which keys can type.
    QTemporaryDir plain(QDir::tempPath() + QStringLiteral("/turing-XXXXXX"));
    const QString path = plain.filePath(QStringLiteral("m.vx0"));
    ASSERT_TRUE(QFile::copy(MachineOf(2), path));
    ClickCell(Table(), 4, 2);
    // The name typed key by key: the dialog offers to complete it in a list
    // of its own, and Enter opens the file with the list still shown.
    bool listShown = false;
    bool typed = false;
    Open(path, [&](QLineEdit* edit) {
        // Once: the wait for the list lets the helper's timer come again.
        if (std::exchange(typed, true))
            return;
        edit->clear();
        QTest::keyClicks(edit, path.chopped(1));
        // The list comes with a key typed once the dialog has read the folder,
        // which it does only as it shows: the last key again until it does.
        auto shown = [edit] { return edit->completer() && edit->completer()->popup()->isVisible(); };
        for (int i = 0; i < 100 && !shown(); ++i) {
            QTest::qWait(50);
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, path.chopped(1).right(1));
        }
        if (!shown())
            return;
        listShown = true;
        QTest::keyClicks(edit, path.right(1));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    ASSERT_TRUE(listShown);
    // Keys as the desktop sends them, to the window.
    for (const Qt::Key key : {Qt::Key_1, Qt::Key_Greater, Qt::Key_9})
        QTest::keyClick(form->windowHandle(), key);
    EXPECT_EQ(Table()->Cell(1, 2), "1>9");
}

TEST_F(TableShape, TheTableReachedByTabAtStartChecksItsFirstCell)
{
    ClickCell(Tape(), 12, 1);
    QTest::keyClick(Tape(), Qt::Key_Tab);
    ASSERT_TRUE(Table()->FocusWithin());
    Type(Table(), "1>9");
    QTest::keyClick(KeyTarget(), Qt::Key_Tab);
    EXPECT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::UndefinedState});
    EXPECT_EQ(Table()->Cell(1, 1), "");

    // A good command there is rewritten on leaving.
    Type(Table(), "0 < 1");
    QTest::keyClick(KeyTarget(), Qt::Key_Tab);
    EXPECT_EQ(Table()->Cell(2, 1), "0<1");
}

// Commands naming states of two and more digits, as drawn.
class WideStates : public Drawing {
protected:
    // The rightmost dark pixel of the cell's text, from the cell's left edge.
    int RightmostInk(int col, int row)
    {
        const QRect rect = Table()->CellRect(col, row);
        const QImage image = Table()->viewport()->grab().toImage();
        int rightmost = -1;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    rightmost = std::max(rightmost, x - rect.left());
        return rightmost;
    }
    bool Fits(const QString& text, int col)
    {
        return 2 + Table()->fontMetrics().horizontalAdvance(text) < Table()->CellRect(col, 1).width();
    }
};

TEST_F(WideStates, EveryStateOfTheTableFitsItsCells)
{
    for (const int states : {11, 101, 1000}) {
        SCOPED_TRACE(states);
        ClickButton("TBNew");
        ClickCell(Table(), 1, 1);
        AddStateColumns(*Table(), states - 4);
        const QString last = QString::number(states - 1);
        Type(Table(), "1>" + last);
        ASSERT_TRUE(Table()->EditorShown());
        QTest::keyClick(Table()->Editor(), Qt::Key_Return);
        ASSERT_EQ(Table()->Cell(1, 1), ("1>" + last).toStdString());
        ClickCell(Table(), 1, 2);
        QApplication::processEvents();
        EXPECT_TRUE(Fits("1 > Q" + last, 1));
        EXPECT_TRUE(Fits("Q" + last, 1));  // the header too
        EXPECT_TRUE(HasInk(1, 1));
        EXPECT_LT(RightmostInk(1, 1), Table()->CellRect(1, 1).width() - 2) << "cut at the cell's edge";
    }
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(WideStates, AStateBeyondTheTableIsCondensedNotCut)
{
    // A removed column's state, and a number typed and not yet checked.
    ClickCell(Table(), 3, 1);
    Table()->SetCell(1, 1, "1>10");
    Table()->SetCell(2, 2, "0<12345");
    QApplication::processEvents();
    const int width = Table()->CellRect(1, 1).width();
    EXPECT_FALSE(Fits("1 > Q10", 1));
    for (const QPoint cell : {QPoint(1, 1), QPoint(2, 2)}) {
        SCOPED_TRACE(cell.x());
        EXPECT_TRUE(HasInk(cell.x(), cell.y()));
        // The last digit ends inside the cell, and the text fills it.
        const int ink = RightmostInk(cell.x(), cell.y());
        EXPECT_LT(ink, width - 2);
        EXPECT_GT(ink, width - 10);
    }
}

TEST_F(Editing, RightClickInTheEditorOpensTheTablesMenu)
{
    TypeInto(2, 1, "1>2");
    ASSERT_TRUE(Table()->EditorShown());
    QMenu* menu = Find<QMenu>("PopupMenu1");
    bool opened = false;
    QTimer::singleShot(0, menu, [&] {
        opened = menu->isVisible();
        if (opened)
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(Action("N6")).center());
        else if (auto* other = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            other->close();  // the editor's own menu
    });
    const QPoint pos = Table()->Editor()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, Table()->Editor()->mapToGlobal(pos));
    QApplication::sendEvent(Table()->Editor(), &event);
    ASSERT_TRUE(opened);
    // "Размножить команду" takes the sample just typed.
    EXPECT_TRUE(Form4->isVisible());
    EXPECT_EQ(Form4->Edit1->text(), QStringLiteral("1>2"));
    Form4->close();
}

}  // namespace
