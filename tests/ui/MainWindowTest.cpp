#include "StatusPanel.h"
#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <stdexcept>

namespace {

using StartUpState = MainWindow;

TEST_F(StartUpState, CaptionMemosAndStatus)
{
    EXPECT_EQ(form->objectName(), "Form1");
    EXPECT_EQ(Form1, form.get());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Машина Тьюринга - БезИмени"));
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("Машина Тьюринга"));
    EXPECT_EQ(Find<QPlainTextEdit>("MemoDano")->toPlainText(), QStringLiteral("Условия задачи:"));
    EXPECT_EQ(Find<QPlainTextEdit>("MemoCom")->toPlainText(), QStringLiteral("Комментарии:"));
    EXPECT_EQ(form->StatusPanelText(0), QStringLiteral("нет"));
    EXPECT_EQ(form->StatusPanelText(1), QStringLiteral("нет"));
    EXPECT_EQ(form->StatusPanelText(2), QString());
    EXPECT_EQ(form->StatusPanelText(3), QString());
    EXPECT_EQ(Find<QStatusBar>("StatusBar1")->findChildren<StatusPanel*>().size(), 4);

    // The only window shown, centred on the desktop.
    int shown = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        shown += w->isVisible();
    EXPECT_EQ(shown, 1);
    const QPoint offCentre = form->frameGeometry().center() - form->screen()->availableGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 2);
}

TEST_F(StartUpState, StatusPanelsShowTheirTextsWholeInTheWindowsFont)
{
    QStatusBar* bar = Find<QStatusBar>("StatusBar1");
    auto fits = [&](int index, const QString& text) {
        const auto* panel = bar->findChild<StatusPanel*>(QStringLiteral("StatusPanel%1").arg(index));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->font(), form->font()) << "panel " << index;
        form->SetStatusPanel(index, text);
        EXPECT_EQ(form->StatusPanelText(index), text);
        // The text starts 2 pixels into the panel's contents.
        EXPECT_LE(QFontMetrics(form->font()).horizontalAdvance(text), panel->contentsRect().width() - 3)
            << text.toStdString();
    };
    form->State.StepCount = 9'999'999'999;  // ten digits
    form->UpdateStatusBar();
    fits(2, form->StatusPanelText(2));
    EXPECT_EQ(form->StatusPanelText(2), QStringLiteral("шаг: 9999999999"));
    fits(0, QStringLiteral("мин 999"));
    fits(1, QStringLiteral("макс 999"));
    fits(3, QStringLiteral("Идет выполнение программы"));
}

TEST_F(StartUpState, TableAndTape)
{
    GridWidget* table = Table();
    ASSERT_EQ(table->ColCount(), 5);
    ASSERT_EQ(table->RowCount(), 3);
    const char* headers[] = {"A/Q", "Q0", "Q1", "Q2", "Q3"};
    for (int col = 0; col < 5; ++col)
        EXPECT_EQ(table->Cell(col, 0), headers[col]);
    EXPECT_EQ(table->Cell(0, 1), "0");
    EXPECT_EQ(table->Cell(0, 2), "1");
    for (int col = 1; col < 5; ++col)
        for (int row = 1; row < 3; ++row)
            EXPECT_EQ(table->Cell(col, row), "");
    EXPECT_EQ(table->Col(), 1);
    EXPECT_EQ(table->Row(), 1);

    GridWidget* tape = Tape();
    ASSERT_EQ(tape->ColCount(), 999);
    for (int col = 0; col < 999; ++col) {
        ASSERT_EQ(tape->Cell(col, 0), std::to_string(col + 1));
        ASSERT_EQ(tape->Cell(col, 1), "");
    }
    // Cell 10 is the start cell, current and in view with cells on both sides.
    EXPECT_EQ(form->Document.StartCell(), 9);
    EXPECT_EQ(tape->Col(), 9);
    EXPECT_FALSE(tape->CellRect(1, 1).isEmpty());
    EXPECT_FALSE(tape->CellRect(9, 1).isEmpty());
    EXPECT_FALSE(tape->CellRect(16, 1).isEmpty());
    EXPECT_EQ(tape->LeftCol(), 1);
}

TEST_F(StartUpState, OnlyRunTraceAndTheFileButtonsAreEnabled)
{
    const char* enabled[] = {"TBNew", "TBOpen", "TBSave", "TBRun", "TBTrace"};
    const char* disabled[] = {"TBSaveLenta", "TBRestoreLenta", "TBClearLenta", "TBShowLenta", "TBPause",
                              "TBStop",      "TBReturn",       "TBSetStart",   "TBSetPause"};
    for (const char* name : enabled) {
        EXPECT_TRUE(Action(name)->isEnabled()) << name;
        EXPECT_TRUE(Button(name)->isEnabled()) << name;
    }
    for (const char* name : disabled) {
        EXPECT_FALSE(Action(name)->isEnabled()) << name;
        EXPECT_FALSE(Button(name)->isEnabled()) << name;
    }
    // Tool buttons never take the focus.
    for (QToolButton* b : Find<QWidget>("ToolBar1")->findChildren<QToolButton*>())
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << b->objectName().toStdString();
}

// The window paints into its one native window: none of its widgets has one
// of its own, though the tool windows beside them take theirs early. Each
// native window inside it would cost a flush to the display at every step.
TEST_F(StartUpState, TheToolWindowsMakeNoWidgetOfTheMainWindowNative)
{
    for (const char* window : {"Form2", "Form3", "Form4"})
        EXPECT_TRUE(Find<QWidget>(window)->testAttribute(Qt::WA_NativeWindow)) << window;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!w->isWindow()) {
            EXPECT_FALSE(w->testAttribute(Qt::WA_NativeWindow)) << w->metaObject()->className() << " "
                                                                << w->objectName().toStdString();
        }
    }
}

TEST_F(StartUpState, MenusAndTheMarkedSpeed)
{
    struct Item {
        const char* name;
        const char* caption;
    };
    const Item items[] = {
        {"MNew", "Новый"},   {"MOpen", "Открыть"},   {"MSaveAs", "Сохранить как..."}, {"MSave", "Сохранить"},
        {"MExit", "Выход"},  {"MFast", "Быстро"},    {"MSeveral", "Средне"},          {"MSlow", "Медленно"},
        {"MSlowless", "Очень медленно"}, {"N7", "Справка"}, {"N2", "О программе"},
    };
    for (const Item& item : items)
        EXPECT_EQ(Action(item.name)->text(), QString::fromUtf8(item.caption)) << item.name;
    EXPECT_EQ(Find<QMenu>("MFile")->title(), QStringLiteral("Файл"));
    EXPECT_EQ(Find<QMenu>("MOptions")->title(), QStringLiteral("Выполнение"));
    EXPECT_EQ(Find<QMenu>("N1")->title(), QStringLiteral("?"));
    EXPECT_TRUE(Action("N4")->isSeparator());

    EXPECT_TRUE(Action("MSeveral")->isChecked());
    for (const char* other : {"MFast", "MSlow", "MSlowless"})
        EXPECT_FALSE(Action(other)->isChecked()) << other;
    // One radio group: marking another item takes the mark from "Средне".
    Action("MSlow")->trigger();
    EXPECT_TRUE(Action("MSlow")->isChecked());
    EXPECT_FALSE(Action("MSeveral")->isChecked());
}

TEST_F(StartUpState, Hints)
{
    for (const char* silent : {"TBNew", "TBOpen", "TBSave"})
        EXPECT_TRUE(Button(silent)->toolTip().isEmpty()) << silent;
    EXPECT_EQ(Button("TBSetStart")->toolTip(), QStringLiteral("Указать стартовую ячейку на ленте"));
    EXPECT_EQ(Button("TBSetPause")->toolTip(), QStringLiteral("Поставить остановочную метку"));
    EXPECT_EQ(Button("TBReturn")->toolTip(),
              QStringLiteral("Вернуться к состоянию ленты до выполнения программы"));
    EXPECT_EQ(Table()->toolTip(), QStringLiteral("Здесь вводится и отображается программа для машины Тьюринга"));
}

using Layout = MainWindow;

TEST_F(Layout, GrowingWidensTheTopAndTheCommentsOnly)
{
    auto* memoDano = Find<QWidget>("MemoDano");
    auto* panel = Find<QWidget>("Panel1");
    auto* memoCom = Find<QWidget>("MemoCom");
    EXPECT_EQ(memoDano->geometry(), QRect(0, 24, 498, 49));
    EXPECT_EQ(Tape()->geometry(), QRect(0, 96, 498, 65));
    EXPECT_EQ(panel->geometry(), QRect(0, 169, 499, 156));
    // 399 as designed, less what the comments need for their first line.
    const int table = Table()->width();
    EXPECT_LE(table, 399);
    EXPECT_GE(table, 380);

    const QSize start = form->size();
    form->resize(start + QSize(100, 50));
    QApplication::processEvents();
    EXPECT_EQ(memoDano->width(), 598);
    EXPECT_EQ(Tape()->width(), 598);
    EXPECT_EQ(panel->size(), QSize(599, 206));
    EXPECT_EQ(Table()->width(), table);
    EXPECT_EQ(memoCom->width(), 599 - table - 11);

    form->resize(10, 10);
    QApplication::processEvents();
    EXPECT_EQ(form->size(), form->minimumSize());
    EXPECT_EQ(form->minimumWidth(), 442);
}

TEST_F(Layout, TheSplitterKeepsBothSidesWide)
{
    auto* splitter = Find<QSplitter>("Splitter2");
    QSplitterHandle* handle = splitter->handle(1);
    auto drag = [&](int dx) {
        const QPoint from = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        QTest::mouseMove(handle, from + QPoint(dx, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, from + QPoint(dx, 0));
        QApplication::processEvents();
    };
    const int table = Table()->width();
    drag(-100);
    EXPECT_EQ(Table()->width(), table - 100);  // live, by the dragged distance
    drag(-400);
    EXPECT_EQ(Table()->width(), 150);
    drag(600);
    EXPECT_EQ(Find<QWidget>("MemoCom")->width(), 60);
}

TEST_F(Layout, TheCommentsShowTheirFirstTextOnOneLine)
{
    auto* memoCom = Find<QPlainTextEdit>("MemoCom");
    ASSERT_EQ(memoCom->toPlainText(), QStringLiteral("Комментарии:"));
    QApplication::processEvents();
    // Not "Комментарии" with the colon alone below it.
    const QTextLayout* layout = memoCom->document()->firstBlock().layout();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->lineCount(), 1);
}

TEST_F(Layout, TabOrderRunsFromTheTapeToTheTask)
{
    // Nothing has the focus at start; the first Tab goes to the tape.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(Tape()->hasFocus());

    Tape()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(Tape(), Qt::Key_Tab);
    EXPECT_TRUE(Table()->hasFocus());
    auto* memoCom = Find<QPlainTextEdit>("MemoCom");
    memoCom->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(memoCom, Qt::Key_Tab);
    EXPECT_TRUE(Find<QWidget>("MemoDano")->hasFocus());
    QTest::keyClick(Find<QWidget>("MemoDano"), Qt::Key_Tab);
    EXPECT_TRUE(Tape()->hasFocus());
}

using MarkerButtons = MainWindow;

TEST_F(MarkerButtons, FollowTheFocus)
{
    ClickCell(Tape(), 12, 1);
    EXPECT_TRUE(Action("TBSetStart")->isEnabled());
    EXPECT_FALSE(Action("TBSetPause")->isEnabled());

    ClickCell(Table(), 2, 1);
    EXPECT_FALSE(Action("TBSetStart")->isEnabled());
    EXPECT_TRUE(Action("TBSetPause")->isEnabled());

    QTest::mouseClick(Find<QPlainTextEdit>("MemoCom")->viewport(), Qt::LeftButton);
    EXPECT_FALSE(Action("TBSetStart")->isEnabled());
    EXPECT_FALSE(Action("TBSetPause")->isEnabled());

    // Back to the table through the keyboard, and on into the editor.
    Table()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(Action("TBSetPause")->isEnabled());
    QTest::keyClick(Table(), Qt::Key_1);
    ASSERT_TRUE(Table()->EditorShown());
    EXPECT_TRUE(Action("TBSetPause")->isEnabled());
}

TEST_F(MarkerButtons, StartCellStaysDisabledDuringARun)
{
    form->State.Running = true;
    ClickCell(Tape(), 12, 1);
    EXPECT_FALSE(Action("TBSetStart")->isEnabled());
}

TEST_F(MarkerButtons, AMessageBoxTakesNoFocusFromTheGrid)
{
    ClickCell(Table(), 1, 1);
    ASSERT_TRUE(Action("TBSetPause")->isEnabled());
    // A window of our own taking the activation, as a message box does.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_TRUE(Action("TBSetPause")->isEnabled());
    other.close();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_TRUE(Action("TBSetPause")->isEnabled());

    // Nor does the menu bar, which borrows the focus for its keys (Alt).
    form->Menus->setFocus(Qt::MenuBarFocusReason);
    EXPECT_TRUE(Action("TBSetPause")->isEnabled());
    Table()->setFocus(Qt::MenuBarFocusReason);
    EXPECT_TRUE(Action("TBSetPause")->isEnabled());
}

TEST_F(MarkerButtons, AClickWhileTheWindowIsInactiveMovesThemToo)
{
    // The focus moves inside a window that is not active (a click on it
    // before the desktop activates it); it arrives when the window does.
    struct Case {
        const char* from;
        const char* to;
    };
    for (const Case c : {Case{"SGProg", "SGLenta"}, Case{"SGLenta", "SGProg"}, Case{"SGProg", "MemoCom"}}) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        auto* from = Find<QWidget>(c.from);
        from->setFocus(Qt::MouseFocusReason);
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        auto* to = Find<QWidget>(c.to);
        auto* grid = qobject_cast<GridWidget*>(to);
        if (grid)
            ClickCell(grid, 3, 1);
        else
            QTest::mouseClick(static_cast<QPlainTextEdit*>(to)->viewport(), Qt::LeftButton);
        other.close();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        ASSERT_EQ(QApplication::focusWidget(), to);
        EXPECT_EQ(Action("TBSetStart")->isEnabled(), std::string(c.to) == "SGLenta");
        EXPECT_EQ(Action("TBSetPause")->isEnabled(), std::string(c.to) == "SGProg");
    }
}

using Boxes = MainWindow;

TEST_F(Boxes, AMessageIsAModalBoxWithoutOwnerAndOneOkButton)
{
    SetMessages(nullptr);  // the real boxes
    struct Seen {
        bool box = false;
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool parentless = false;
        Qt::WindowModality modality = Qt::NonModal;
        QList<QAbstractButton*> buttons;
        QMessageBox::StandardButtons standard;
        int windowType = 0;
    } seen;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = {true, box->windowTitle(), box->text(), box->icon(), box->parent() == nullptr, box->windowModality(),
                box->buttons(), box->standardButtons(),
                box->windowHandle() ? box->windowHandle()->property("_q_xcb_wm_window_type").toInt() : 0};
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    ClickCell(Tape(), 12, 1);
    QTest::keyClick(Tape(), Qt::Key_A);
    ASSERT_TRUE(seen.box);
    EXPECT_EQ(seen.title, QStringLiteral("Машина тьюринга"));
    EXPECT_EQ(seen.text, QStringLiteral("Символ 'a' отсутствует во внешнем алфавите!"));
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_TRUE(seen.parentless);
    EXPECT_EQ(seen.modality, Qt::ApplicationModal);
    EXPECT_EQ(seen.buttons.size(), 1);
    EXPECT_EQ(seen.standard, QMessageBox::Ok);
    // No minimise button under any window manager: a minimised box would
    // block every window of the program with nothing left to click.
    EXPECT_EQ(seen.windowType, 0x8);  // X11 _NET_WM_WINDOW_TYPE_TOOLBAR, as the About box
    EXPECT_EQ(Tape()->Cell(12, 1), "");
}

TEST_F(Boxes, TextsThatLookLikeMarkupShowAsTheyStand)
{
    // A path or an error's message is shown letter for letter, tags and all.
    const QString path = QStringLiteral("/tmp/<b>a</b>&lt;.vx0");
    const std::string text = FormatMessage(MessageId::FileWriteFailed, path.toStdString());
    struct Shown {
        bool box = false;
        QString text;
        Qt::TextFormat format = Qt::AutoText;
    };
    auto inspectNextBox = [](Shown& shown) {
        QTimer::singleShot(0, [&shown] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            shown = {true, label ? label->text() : QString(), label ? label->textFormat() : Qt::AutoText};
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
    };
    SetMessages(nullptr);
    Shown message;
    inspectNextBox(message);
    Messages().Show(MessageId::FileWriteFailed, path.toStdString());
    Shown error;
    inspectNextBox(error);
    ShowErrorBox(QStringLiteral("<i>zerbrochen</i>"));

    for (const Shown* shown : {&message, &error}) {
        ASSERT_TRUE(shown->box);
        ASSERT_TRUE(Qt::mightBeRichText(shown->text));
        EXPECT_EQ(shown->format, Qt::PlainText);
    }
    EXPECT_EQ(message.text, QString::fromStdString(text));
    EXPECT_EQ(error.text, QStringLiteral("<i>zerbrochen</i>"));
}

using Errors = MainWindow;

TEST_F(Errors, AnErrorInAHandlerIsShownAndTheProgramGoesOn)
{
    std::vector<QString> boxes;
    SetErrorBox([&](const QString& message) { boxes.push_back(message); });
    ClickCell(Tape(), 12, 1);
    Tape()->SetKeyPress([](const QString&) { throw std::runtime_error("zerbrochen"); });
    QTest::keyClick(Tape(), Qt::Key_1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], QStringLiteral("zerbrochen"));

    // The next event is handled as usual.
    Tape()->SetKeyPress([this](const QString& text) { form->SGLentaKeyPress(text); });
    QTest::keyClick(Tape(), Qt::Key_1);
    EXPECT_EQ(Tape()->Cell(12, 1), "1");
}

}  // namespace
