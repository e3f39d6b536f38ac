#pragma once

#include "Application.h"
#include "GridWidget.h"
#include "MessageBoxSink.h"
#include "Messages.h"
#include "QuestionBox.h"
#include "RecordingQuestions.h"
#include "RecordingSink.h"
#include "Unit1.h"

#include <QAction>
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The one application object of a test program, kept to the end.
inline QApplication& App()
{
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own statics may be gone by the time statics die.
    static auto* app = new TuringApplication(argc, argv);
    return *app;
}

// The file dialog of that name on the screen, or null. The program makes
// each of its dialogs when it runs it.
inline QFileDialog* ShownFileDialog(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->objectName() == name && dialog->isVisible())
            return dialog;
    return nullptr;
}

// The name box of a file dialog once it has the focus, as a user finds it
// before typing: a name put into a box without the focus is taken by the
// dialog for a choice among its files, added to what it had selected.
inline QLineEdit* FocusedNameBox(QFileDialog* dialog)
{
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (edit == nullptr)
        return nullptr;
    edit->setFocus();
    if (!QTest::qWaitForWindowActive(dialog) || !QTest::qWaitFor([edit] { return edit->hasFocus(); }))
        ADD_FAILURE() << "the file dialog's name box has no focus";
    return edit;
}

// Types a name into a file dialog's name box and presses Enter, as a user
// does: into the box once it has the focus. Only then does the dialog let go
// of the file its list still selects from the last time; a name typed into a
// box without the focus is added to that file, the dialog reports two files
// and chooses neither. The box's completion list can come up on its own once
// the folder has loaded, and while it is up the box leaves Enter to it: the
// list goes first.
inline void EnterFileName(QFileDialog* dialog, const QString& name)
{
    QLineEdit* edit = FocusedNameBox(dialog);
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
    if (QCompleter* completer = edit->completer(); completer && completer->popup()->isVisible())
        completer->popup()->hide();
    QTest::keyClick(edit, Qt::Key_Return);
}

// Picks a filter of a file dialog as a user does: the list of file types
// focused and stepped through with the arrow keys.
inline void ChooseFilter(QFileDialog* dialog, const QString& filter)
{
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    const int want = types->findText(filter);
    ASSERT_GE(want, 0) << filter.toStdString();
    types->setFocus();
    for (int guard = 0; types->currentIndex() != want && guard < 64; ++guard)
        QTest::keyClick(types, types->currentIndex() < want ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(types->currentIndex(), want);
    ASSERT_EQ(dialog->selectedNameFilter(), filter);
}

// The answers to the question about unsaved changes while a test runs:
// "Не сохранять" unless a test says otherwise, so a command that drops a
// changed machine goes on as it would without the question.
inline RecordingQuestions& TestQuestions()
{
    static RecordingQuestions questions;
    return questions;
}

// The program as the user starts it: the main window made and shown, its
// messages going to the sink. True once the window is active.
inline bool StartProgram(std::unique_ptr<TForm1>& form, MessageSink& sink)
{
    App();
    SetMessages(&sink);
    TestQuestions() = RecordingQuestions{};
    SetQuestions(&TestQuestions());
    form.reset(StartUp());
    form->show();
    return QTest::qWaitForWindowActive(form.get());
}

// Closes the main window; messages and errors go back to the real boxes.
inline void EndProgram(std::unique_ptr<TForm1>& form)
{
    form.reset();
    SetMessages(nullptr);
    SetQuestions(nullptr);
    SetErrorBox(nullptr);
}

// The input helpers: clicks and keys as the user gives them.

// Handles events until the condition holds; false after the timeout.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

inline void ClickCell(GridWidget* grid, int col, int row, Qt::MouseButton button = Qt::LeftButton)
{
    const QRect rect = grid->CellRect(col, row);
    ASSERT_FALSE(rect.isEmpty()) << "cell " << col << "," << row << " not shown";
    QTest::mouseClick(grid->viewport(), button, {}, rect.center());
}

// Scrolls the tape with the arrow keys until the cell is shown, then clicks it.
inline void ClickTapeCell(GridWidget* tape, int col)
{
    for (int guard = 0; tape->CellRect(col, 1).isEmpty() && guard < 1000; ++guard)
        QTest::keyClick(tape, col < tape->LeftCol() ? Qt::Key_Left : Qt::Key_Right);
    ClickCell(tape, col, 1);
}

// Types a text key by key, as the keyboard gives it: ASCII with its key code,
// other characters as keys that carry only their text.
inline void Type(QWidget* widget, const QString& text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClick(widget, ch.toLatin1());
            continue;
        }
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

inline void TypeOnTape(GridWidget* tape, int col, char ch)
{
    ClickTapeCell(tape, col);
    Type(tape, QString(QChar(ch)));
}

inline void ClickButton(QToolButton* button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

// The offscreen platform leaves a closed menu the active window, where a
// desktop gives the activation back to the window below.
inline void ReactivateWindowOf(QWidget* w)
{
    if (QApplication::activeWindow() != w->window()) {
        QApplication::setActiveWindow(w->window());
        (void)QTest::qWaitForWindowActive(w->window());
    }
}

// Runs a command that may open a file dialog. When the dialog shows, the name
// is typed into its name box and confirmed with Enter (or Escape when the name
// is empty); a box the dialog itself raises (such as "replace?") goes to
// onBox when one is given. A dialog that the name did not close is closed.
// Returns whether the dialog showed.
inline bool AnswerFileDialog(const QString& name, const QString& typed, const std::function<void()>& command,
                             const std::function<void(QMessageBox*)>& onBox = {})
{
    bool shown = false;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && onBox) {
            onBox(box);
            return;
        }
        QFileDialog* dialog = ShownFileDialog(name);
        if (!dialog || shown)
            return;
        shown = true;
        if (typed.isEmpty()) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        EnterFileName(dialog, typed);
    });
    timer.start();
    command();
    if (QFileDialog* dialog = ShownFileDialog(name))
        dialog->reject();
    return shown;
}

// The program as it starts: the main window shown and active, messages recorded.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(StartProgram(form, sink)); }
    void TearDown() override { EndProgram(form); }

    template <class T>
    T* Find(const char* name) const
    {
        T* found = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    GridWidget* Tape() const { return Find<GridWidget>("SGLenta"); }
    GridWidget* Table() const { return Find<GridWidget>("SGProg"); }
    QAction* Action(const char* name) const { return Find<QAction>(name); }
    QToolButton* Button(const char* name) const { return Find<QToolButton>(name); }

    void ClickButton(const char* name) const { ::ClickButton(Button(name)); }
    // Clicks the tool bar button of the command, which must be enabled.
    void Click(QAction* action) const
    {
        QToolButton* button = form->ButtonOf(action);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << action->objectName().toStdString();
        ::ClickButton(button);
    }

    // Opens the table's context menu with a right click at the cell and
    // hands the menu to inspect, then closes it if it is still open.
    void WithContextMenu(int col, int row, const std::function<void(QMenu*)>& inspect)
    {
        EXPECT_TRUE(OpenTableMenu(col, row, inspect));
    }
    // Right-clicks the table's cell and clicks the item in the menu that opens.
    void ChooseFromTableMenu(int col, int row, QAction* item)
    {
        bool chosen = false;
        OpenTableMenu(col, row, [&](QMenu* menu) {
            if (menu->isVisible() && item->isVisible() && item->isEnabled()) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
                chosen = true;
            }
        });
        EXPECT_TRUE(chosen) << item->objectName().toStdString();
        ReactivateWindowOf(Table());
    }

private:
    // The menu shows in a loop of its own: act runs in it. True if it opened.
    bool OpenTableMenu(int col, int row, const std::function<void(QMenu*)>& act) const
    {
        QMenu* menu = Find<QMenu>("PopupMenu1");
        bool opened = false;
        QTimer::singleShot(0, menu, [&] {
            opened = menu->isVisible();
            act(menu);
            if (menu->isVisible())
                menu->close();
        });
        GridWidget* grid = Table();
        const QPoint pos = grid->CellRect(col, row).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, grid->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(grid->viewport(), &event);
        return opened;
    }

protected:
    RecordingSink sink;
    std::unique_ptr<TForm1> form;
};
