// What a screen reader or a desktop test tool reads of the windows, through
// Qt's accessibility interfaces: the grids as tables, the status panels, the
// names of the buttons that show no hint.
#include "StatusPanel.h"
#include "UiTestSupport.h"
#include "Unit2.h"

#include <QAccessible>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <algorithm>
#include <vector>

namespace {

// The accessibility events the program sends, while a test listens.
struct Heard {
    QAccessible::Event Type;
    QAccessible::Role Role;
    QString Name;
    int Column;  // of a table cell, else -1
    QObject* Object;
};
std::vector<Heard>* heard = nullptr;

void Listen(QAccessibleEvent* event)
{
    if (!heard)
        return;
    QAccessibleInterface* iface = event->accessibleInterface();
    if (!iface)
        return;
    QAccessibleTableCellInterface* cell = iface->tableCellInterface();
    heard->push_back({event->type(), iface->role(), iface->text(QAccessible::Name), cell ? cell->columnIndex() : -1,
                      event->object()});
}

void SetAccessibilityActive(bool active)
{
    QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
    ASSERT_NE(platform, nullptr);
    platform->setActive(active);
    ASSERT_EQ(QAccessible::isActive(), active);
}

class Accessible : public MainWindow {
protected:
    void TearDown() override
    {
        StopListening();
        if (Form2 != nullptr)
            Form2->hide();
        MainWindow::TearDown();
    }

    void StartListening()
    {
        heard = &events;
        previous = QAccessible::installUpdateHandler(Listen);
        // As a screen reader coming up would: only then are events sent.
        SetAccessibilityActive(true);
    }
    void StopListening()
    {
        if (heard == nullptr)
            return;
        SetAccessibilityActive(false);
        QAccessible::installUpdateHandler(previous);
        heard = nullptr;
    }
    // How many of the events heard are of the cell, as they are told: with
    // the display's next frame.
    int CountCell(QAccessible::Event type, int column, const QString& name) const
    {
        int count = 0;
        for (const Heard& h : events)
            count += h.Type == type && h.Role == QAccessible::Cell && h.Column == column && h.Name == name;
        return count;
    }
    int CountObject(QAccessible::Event type, QObject* object) const
    {
        int count = 0;
        for (const Heard& h : events)
            count += h.Type == type && h.Object == object;
        return count;
    }
    // Whether the event comes within a second.
    bool HeardCell(QAccessible::Event type, int column, const QString& name) const
    {
        return QTest::qWaitFor([&] { return CountCell(type, column, name) > 0; }, 1000);
    }

    static QAccessibleInterface* Of(QObject* object) { return QAccessible::queryAccessibleInterface(object); }
    static QString Name(QAccessibleInterface* iface) { return iface ? iface->text(QAccessible::Name) : QString("<none>"); }

    std::vector<Heard> events;
    QAccessible::UpdateHandler previous = nullptr;
};

TEST_F(Accessible, TheTapeIsATableOfItsNumberedCells)
{
    TypeOnTape(Tape(), 3, '1');
    QAccessibleInterface* tape = Of(Tape());
    ASSERT_NE(tape, nullptr);
    EXPECT_EQ(tape->role(), QAccessible::Table);
    EXPECT_EQ(Name(tape), "Информационная лента");
    QAccessibleTableInterface* table = tape->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->columnCount(), 999);

    QAccessibleInterface* cell = table->cellAt(0, 3);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    EXPECT_EQ(Name(cell), "1");
    EXPECT_EQ(Name(table->cellAt(0, 4)), "");
    EXPECT_EQ(cell->parent(), tape);
    // The current cell is selected and, the tape having the focus, focused.
    EXPECT_TRUE(cell->state().selected);
    EXPECT_TRUE(cell->state().focused);
    EXPECT_FALSE(table->cellAt(0, 4)->state().selected);
    EXPECT_EQ(table->selectedCells(), QList<QAccessibleInterface*>{cell});
    EXPECT_EQ(tape->focusChild(), cell);

    // Its header is the cell's number as the user sees it, counted from 1.
    QAccessibleTableCellInterface* place = cell->tableCellInterface();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->columnIndex(), 3);
    EXPECT_EQ(place->rowIndex(), 0);
    const QList<QAccessibleInterface*> headers = place->columnHeaderCells();
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers[0]->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(Name(headers[0]), "4");
    EXPECT_TRUE(place->rowHeaderCells().isEmpty());
    EXPECT_EQ(table->columnDescription(998), "999");

    // The children: the header row, then the row of symbols.
    EXPECT_EQ(tape->childCount(), 2 * 999);
    EXPECT_EQ(tape->child(999 + 3), cell);
    EXPECT_EQ(tape->indexOfChild(cell), 999 + 3);
    EXPECT_EQ(Name(tape->child(3)), "4");
    const QRect rect = cell->rect();
    ASSERT_FALSE(rect.isEmpty());
    EXPECT_EQ(tape->childAt(rect.center().x(), rect.center().y()), cell);
}

TEST_F(Accessible, TheProgramTableReadsItsCommandsAsDrawn)
{
    ClickCell(Table(), 2, 1);
    Type(Table(), "1>2");
    QTest::keyClick(Table()->Editor(), Qt::Key_Return);
    ASSERT_EQ(Table()->Cell(2, 1), "1>2");

    QAccessibleInterface* program = Of(Table());
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->role(), QAccessible::Table);
    QAccessibleTableInterface* table = program->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->columnCount(), 4);
    EXPECT_EQ(table->columnDescription(0), "Q0");
    EXPECT_EQ(table->rowDescription(1), "1");

    QAccessibleInterface* cell = table->cellAt(0, 1);
    EXPECT_EQ(Name(cell), "1 > Q2");
    EXPECT_TRUE(cell->state().editable);
    EXPECT_TRUE(cell->state().selected);
    QAccessibleTableCellInterface* place = cell->tableCellInterface();
    ASSERT_NE(place, nullptr);
    ASSERT_EQ(place->columnHeaderCells().size(), 1);
    EXPECT_EQ(Name(place->columnHeaderCells()[0]), "Q1");
    ASSERT_EQ(place->rowHeaderCells().size(), 1);
    EXPECT_EQ(place->rowHeaderCells()[0]->role(), QAccessible::RowHeader);
    EXPECT_EQ(Name(place->rowHeaderCells()[0]), "0");
    EXPECT_EQ(Name(program->child(0)), "A/Q");

    // A text that is no command yet reads as it stands.
    ClickCell(Table(), 3, 2);
    Type(Table(), "x");
    QTest::keyClick(Table()->Editor(), Qt::Key_Escape);
    Table()->SetCell(3, 2, "x>1");
    EXPECT_EQ(Name(table->cellAt(1, 2)), "x>1");
}

// A stop mark, which only the cell's red shows, is the cell's description,
// and setting or taking it off is told; a mark on an empty cell is not shown,
// and not said.
TEST_F(Accessible, AStopMarkIsSaidOfItsCell)
{
    ClickCell(Table(), 2, 1);
    Type(Table(), "1>2");
    QTest::keyClick(Table()->Editor(), Qt::Key_Return);
    ASSERT_EQ(Table()->Cell(2, 1), "1>2");
    QAccessibleTableInterface* table = Of(Table())->tableInterface();
    ASSERT_NE(table, nullptr);
    QAccessibleInterface* cell = table->cellAt(0, 1);
    EXPECT_EQ(cell->text(QAccessible::Description), QString());

    StartListening();
    ClickCell(Table(), 2, 1);
    ASSERT_TRUE(form->TBSetPause->isEnabled());
    Click(form->TBSetPause);
    EXPECT_EQ(cell->text(QAccessible::Description), QStringLiteral("остановочная метка"));
    EXPECT_EQ(Name(cell), "1 > Q2");
    const bool told = std::any_of(events.begin(), events.end(), [](const Heard& h) {
        return h.Type == QAccessible::DescriptionChanged && h.Role == QAccessible::Cell && h.Column == 1 &&
               h.Name == QStringLiteral("1 > Q2");
    });
    EXPECT_TRUE(told);
    Click(form->TBSetPause);
    EXPECT_EQ(cell->text(QAccessible::Description), QString());

    ClickCell(Table(), 3, 2);
    Click(form->TBSetPause);
    EXPECT_EQ(table->cellAt(1, 2)->text(QAccessible::Description), QString());
}

TEST_F(Accessible, TheOpenCellEditorIsEditableText)
{
    ClickCell(Table(), 2, 1);
    Type(Table(), "1");
    ASSERT_TRUE(Table()->EditorShown());
    QAccessibleInterface* program = Of(Table());
    ASSERT_NE(program->tableInterface(), nullptr);
    QAccessibleInterface* editor = program->focusChild();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->object(), Table()->Editor());
    EXPECT_EQ(editor->role(), QAccessible::EditableText);
    ASSERT_NE(editor->editableTextInterface(), nullptr);
    ASSERT_NE(editor->textInterface(), nullptr);
    Type(Table()->Editor(), " > 2");
    EXPECT_EQ(editor->textInterface()->text(0, editor->textInterface()->characterCount()), "1 > 2");
    EXPECT_EQ(program->child(program->childCount() - 1), editor);

    // Closed, it is no child any more and the cell has the focus again.
    QTest::keyClick(Table()->Editor(), Qt::Key_Return);
    EXPECT_EQ(program->childCount(), 5 * 3);
    EXPECT_EQ(program->focusChild(), program->tableInterface()->cellAt(0, 1));
}

TEST_F(Accessible, EventsTellOfTheCurrentCellAndOfChangedTexts)
{
    StartListening();
    ClickTapeCell(Tape(), 3);
    QCoreApplication::processEvents();
    EXPECT_TRUE(HeardCell(QAccessible::Focus, 3, "")) << "the cell gets the focus with the tape";

    events.clear();
    Type(Tape(), "1");
    EXPECT_TRUE(HeardCell(QAccessible::NameChanged, 3, "1"));

    events.clear();
    QTest::keyClick(Tape(), Qt::Key_Right);
    EXPECT_TRUE(HeardCell(QAccessible::Selection, 3, "1")) << "no longer selected";
    EXPECT_TRUE(HeardCell(QAccessible::Selection, 4, ""));
    EXPECT_TRUE(HeardCell(QAccessible::Focus, 4, ""));

    // A cell the program rewrites, as a run does.
    events.clear();
    Table()->SetCell(2, 1, "0>1");
    EXPECT_TRUE(HeardCell(QAccessible::NameChanged, 1, "0 > Q1"));
}

// A run at full speed rewrites cells, moves the current cell and changes
// the panels thousands of times a second: a screen reader hears of each
// once a frame, as it stands then, not of every step.
TEST_F(Accessible, ABurstOfChangesIsToldOnceAFrame)
{
    auto* panel = form->StatusBar1->findChild<StatusPanel*>(QStringLiteral("StatusPanel2"));
    ASSERT_NE(panel, nullptr);
    ClickTapeCell(Tape(), 3);
    StartListening();
    QTest::qWait(100);
    events.clear();
    // Steps as a run makes them between two frames: the head back and forth
    // over cells 3 and 4, each written, the step count shown.
    for (int step = 1; step <= 200; ++step) {
        const int cell = 3 + step % 2;
        Tape()->SetCell(cell, 1, step % 4 == 0 ? "1" : "0");
        Tape()->Select(cell, 1);
        panel->setText(QStringLiteral("Сделано шагов: %1").arg(step));
    }
    EXPECT_TRUE(events.empty()) << events.size() << " events before the frame";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !events.empty(); }, 1000));
    QTest::qWait(100);  // a frame more: nothing else comes
    // Cell 4 as step 199 left it, cell 3 as step 200 did, the head there.
    EXPECT_EQ(CountCell(QAccessible::NameChanged, 4, "0"), 1);
    EXPECT_EQ(CountCell(QAccessible::NameChanged, 3, "1"), 1);
    EXPECT_EQ(CountCell(QAccessible::Focus, 3, "1"), 1);
    EXPECT_EQ(CountObject(QAccessible::NameChanged, panel), 1);
    // Only the tape and the panel are under test: the written cells also make
    // an edit of the machine, which renames the undo button once.
    const auto burst = std::count_if(events.begin(), events.end(),
                                     [&](const Heard& h) { return h.Column >= 0 || h.Object == panel; });
    EXPECT_LE(burst, 6);
}

TEST_F(Accessible, EachStatusPanelSaysItsTextAndWhenItChanges)
{
    auto* panel = form->StatusBar1->findChild<StatusPanel*>(QStringLiteral("StatusPanel0"));
    ASSERT_NE(panel, nullptr);
    QAccessibleInterface* iface = Of(panel);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(Name(iface), "нет");
    EXPECT_EQ(iface->role(), QAccessible::StaticText);

    StartListening();
    TypeOnTape(Tape(), 4, '1');
    EXPECT_EQ(Name(iface), "мин 5");
    EXPECT_EQ(Name(Of(form->StatusBar1->findChild<StatusPanel*>(QStringLiteral("StatusPanel1")))), "макс 5");
    const auto told = [&] {
        for (const Heard& h : events)
            if (h.Type == QAccessible::NameChanged && h.Object == panel && h.Name == "мин 5")
                return true;
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor(told, 1000));
}

TEST_F(Accessible, TheFileButtonsHaveNamesThoughNoHints)
{
    const std::pair<const char*, const char*> buttons[] = {
        {"TBNew", "Новая машина"}, {"TBOpen", "Открыть"}, {"TBSave", "Сохранить"}};
    for (const auto& [name, spoken] : buttons) {
        QToolButton* button = Button(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(Name(Of(button)), QString::fromUtf8(spoken)) << name;
        EXPECT_EQ(Of(button)->role(), QAccessible::Button) << name;
        EXPECT_TRUE(button->toolTip().isEmpty()) << name;
    }
}

TEST_F(Accessible, EveryToolButtonHasAName)
{
    // Buttons added by later windows too, not only the ones built with the bar.
    const auto buttons = form->ToolBar1->findChildren<QToolButton*>();
    ASSERT_GT(buttons.size(), 15);
    for (QToolButton* button : buttons) {
        if (!button->isVisibleTo(form->ToolBar1) || button->objectName().startsWith(QLatin1String("qt_")))
            continue;
        EXPECT_FALSE(Name(Of(button)).isEmpty()) << button->objectName().toStdString();
    }
}

TEST_F(Accessible, TheDiagramsSayWhatTheyShow)
{
    const std::pair<const char*, const char*> pictures[] = {{"SpaceTimeCanvas", "Диаграмма выполнения"},
                                                           {"DiagramView", "Диаграмма состояний"}};
    // The windows come with their buttons.
    for (const char* button : {"TBSpaceTime", "TBStateDiagram"}) {
        QAction* action = form->findChild<QAction*>(QString::fromLatin1(button));
        ASSERT_NE(action, nullptr) << button;
        action->trigger();
    }
    for (const auto& [name, spoken] : pictures) {
        QWidget* picture = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (!picture)
                picture = top->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(picture, nullptr) << name;
        EXPECT_EQ(Name(Of(picture)), QString::fromUtf8(spoken)) << name;
    }
}

TEST_F(Accessible, TheMemoryWindowsTapeIsATableToo)
{
    TypeOnTape(Tape(), 3, '1');
    ClickButton("TBSaveLenta");
    ClickButton("TBShowLenta");
    ASSERT_TRUE(Form2->isVisible());
    QAccessibleInterface* memory = Of(Form2->SGLenta);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(Name(memory), "Информационная лента (память)");
    QAccessibleTableInterface* table = memory->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->columnCount(), 999);
    EXPECT_EQ(Name(table->cellAt(0, 3)), "1");
    EXPECT_EQ(Name(table->cellAt(0, 3)->tableCellInterface()->columnHeaderCells().value(0)), "4");

    TypeOnTape(Form2->SGLenta, 5, '0');
    EXPECT_EQ(Name(table->cellAt(0, 5)), "0");
    EXPECT_TRUE(table->cellAt(0, 5)->state().selected);
}

}  // namespace
