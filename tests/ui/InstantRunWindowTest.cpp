// "Выполнить без показа" through the real window.
#include "KnownMachines.h"
#include "RunWindow.h"

#include "MachineFile.h"

#include <QFile>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include <optional>
#include <random>

namespace {

// Each key goes where the focus is when it is pressed: the first opens the editor.
void TypeCommand(const RunWindow& w, int col, int row, const QString& text)
{
    ClickCell(w.form->SGProg, col, row);
    for (QChar ch : text)
        Type(QApplication::focusWidget(), QString(ch));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

TEST(InstantRunWindowTest, TheCommandSitsAfterRunAndFirstInItsMenuWithAShortcut)
{
    RunWindow w;
    QAction* instant = w.Item("TBRunInstant");
    ASSERT_NE(instant, nullptr);
    const QList<QAction*> tools = w.form->ToolBar1->actions();
    ASSERT_GT(tools.indexOf(instant), 0);
    EXPECT_EQ(tools[tools.indexOf(instant) - 1], w.Item("TBRun"));
    QToolButton* button = w.Button("TBRunInstant");
    ASSERT_NE(button, nullptr);
    // Its key in its hint, as Step back shows its own.
    EXPECT_EQ(button->toolTip(), QStringLiteral("Выполнить без показа (Ctrl+R)"));
    EXPECT_FALSE(instant->icon().pixmap(16, 16).isNull());
    EXPECT_NE(instant->icon().cacheKey(), w.Item("TBRun")->icon().cacheKey());
    EXPECT_EQ(w.form->MOptions->actions().value(0), instant);
    EXPECT_EQ(instant->text(), QStringLiteral("Выполнить без показа"));
    EXPECT_EQ(instant->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    EXPECT_TRUE(instant->isEnabled());
}

// The controls of a run that an instant run left suspended: as the user's own
// Pause leaves them, Pause itself off.
void ExpectSuspendedAsByPause(const RunWindow& w)
{
    EXPECT_TRUE(w.Runner().Running());
    for (const char* on : {"TBRun", "TBRunInstant", "TBTrace", "TBStop"})
        EXPECT_TRUE(w.Item(on)->isEnabled()) << on;
    for (const char* off : {"TBPause", "TBReturn", "TBNew", "TBOpen"})
        EXPECT_FALSE(w.Item(off)->isEnabled()) << off;
}

// A loop from the very first step, the head on an empty cell: the message
// names that step, and names it again when the run is made once more.
TEST(InstantRunWindowTest, ALoopFromTheFirstStepIsToldFromIt)
{
    RunWindow w;
    // Erases the empty cell under the head, for ever.
    TypeCommand(w, 2, 1, QStringLiteral(" !1"));
    ASSERT_EQ(w.form->SGProg->Cell(2, 1), " !1");
    const std::string text =
        "Машина зациклилась: начиная с шага 1, состояние ленты и машины повторяется на каждом шаге";
    w.Click("TBRunInstant");
    ASSERT_TRUE(w.PumpToTheEnd());
    ASSERT_EQ(w.messages.Ids(), std::vector<MessageId>{MessageId::MachineLoops});
    EXPECT_EQ(w.messages.shown[0].Text, text);
    w.Click("TBRunInstant");
    ASSERT_TRUE(w.PumpToTheEnd());
    ASSERT_EQ(w.messages.Ids(), (std::vector<MessageId>{MessageId::MachineLoops, MessageId::MachineLoops}));
    EXPECT_EQ(w.messages.shown[1].Text, text);
}

TEST(InstantRunWindowTest, ANeverEndingMachineStopsByItselfWithTheLoopBox)
{
    RunWindow w;
    // Back and forth between cells 10 and 11, typed as the user types them.
    TypeCommand(w, 2, 1, QStringLiteral("0>2"));
    TypeCommand(w, 3, 1, QStringLiteral("0<1"));
    w.Click("TBRunInstant");
    ASSERT_TRUE(w.PumpToTheEnd());
    ASSERT_EQ(w.messages.Ids(), std::vector<MessageId>{MessageId::MachineLoops});
    EXPECT_EQ(w.messages.shown[0].Text,
              "Машина зациклилась: начиная с шага 3, состояние ленты и машины повторяется каждые 2 шага");

    // Suspended, showing the configuration at the detection.
    EXPECT_TRUE(w.Runner().Running());
    EXPECT_EQ(w.form->SGProg->Col(), w.Runner().StateColumn());
    EXPECT_EQ(w.form->SGProg->Row(), w.Runner().SymbolRow());
    EXPECT_EQ(w.form->SGLenta->Col(), w.form->Document.StartCell());
    EXPECT_EQ(w.form->StatusPanelText(2), QStringLiteral("шаг: %1").arg(w.Runner().Steps()));
    EXPECT_EQ(w.form->StatusPanelText(3), QStringLiteral("Идет выполнение программы"));
    ExpectSuspendedAsByPause(w);
    EXPECT_TRUE(w.form->SGProg->Enabled());

    w.Click("TBStop");
    EXPECT_FALSE(w.Runner().Running());
    EXPECT_EQ(w.messages.Ids().back(), MessageId::ProgramDone);
    EXPECT_TRUE(w.Item("TBReturn")->isEnabled());
}

// A counter that never repeats: bits in pairs of cells (a marker, then the
// bit) growing to the left of cell 900; it runs far beyond any wait here.
void Counter(const RunWindow& w)
{
    w.form->TableTools->AddState();
    w.SetCommands(kBinaryCounter);
    w.form->Document.SetStartCell(900);
}

TEST(InstantRunWindowTest, TheStepCountShowsWhileItComputesAndPauseSuspends)
{
    RunWindow w;
    Counter(w);
    QTest::keyClick(w.form.get(), Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(w.Control().InstantActive());
    EXPECT_FALSE(w.Item("TBRun")->isEnabled());
    EXPECT_FALSE(w.Item("TBRunInstant")->isEnabled());
    EXPECT_FALSE(w.Item("TBTrace")->isEnabled());
    EXPECT_FALSE(w.form->SGProg->Enabled());
    // The window goes on handling input: the panel counts up.
    ASSERT_TRUE(w.PumpUntil([&] {
        const QString panel = w.form->StatusPanelText(2);
        return panel.startsWith(QStringLiteral("шаг: ")) && panel.mid(5).toLongLong() > 1'000'000;
    }));
    w.Click("TBPause");
    EXPECT_FALSE(w.Item("TBPause")->isEnabled());
    ASSERT_TRUE(w.PumpToTheEnd());
    EXPECT_TRUE(w.Runner().Running());
    EXPECT_TRUE(w.messages.Ids().empty());
    EXPECT_EQ(w.form->StatusPanelText(2), QStringLiteral("шаг: %1").arg(w.Runner().Steps()));

    // Any run command goes on from there: one step carries out the pending command.
    const int64_t steps = w.Runner().Steps();
    w.Click("TBTrace");
    EXPECT_EQ(w.Runner().Steps(), steps + 1);
    w.Click("TBRunInstant");
    EXPECT_TRUE(w.Control().InstantActive());
    w.Click("TBStop");
    ASSERT_TRUE(w.PumpToTheEnd());
    EXPECT_FALSE(w.Runner().Running());
    EXPECT_EQ(w.messages.Ids(), std::vector<MessageId>{MessageId::ProgramDone});
}

TEST(InstantRunWindowTest, TheStepLimitSuspendsAsPauseDoes)
{
    RunWindow w;
    Counter(w);
    w.Control().SetInstantStepLimit(1000);
    w.Click("TBRunInstant");
    ASSERT_TRUE(w.PumpToTheEnd());
    ASSERT_EQ(w.messages.Ids(), std::vector<MessageId>{MessageId::StepLimitReached});
    ExpectSuspendedAsByPause(w);

    // And the user's pause after a run goes on from there.
    w.messages.shown.clear();
    w.Control().SetInstantStepLimit(1'000'000'000);
    w.Click("TBRunInstant");
    ASSERT_TRUE(w.Item("TBPause")->isEnabled());
    w.Click("TBPause");
    ASSERT_TRUE(w.PumpToTheEnd());
    EXPECT_TRUE(w.messages.Ids().empty());
    ExpectSuspendedAsByPause(w);
}

// Where the program table's view stands after a run: the first column and row shown.
std::pair<int, int> TableView(const RunWindow& w)
{
    return {w.form->SGProg->horizontalScrollBar()->value(), w.form->SGProg->verticalScrollBar()->value()};
}

// Runs the window's machine from the table's first cell in view, at speed 0
// or without showing; the view it leaves when the machine stops, none when
// the run stays open (a loop, the step limit), which is then stopped.
std::optional<std::pair<int, int>> ViewAfterRun(const RunWindow& w, bool instant)
{
    w.form->SGProg->Select(1, 1);
    QCoreApplication::processEvents();
    w.Click(instant ? "TBRunInstant" : "TBRun");
    EXPECT_TRUE(w.PumpToTheEnd());
    std::optional<std::pair<int, int>> view;
    if (w.Runner().Running()) {
        w.Click("TBStop");
    } else {
        QCoreApplication::processEvents();
        view = TableView(w);
    }
    w.Click("TBReturn");
    return view;
}

// Nine states Q0..Q8 from cells in the order state by state, "0" then "1".
void NineStates(const RunWindow& w, const std::vector<std::string>& cells)
{
    w.form->NewMachine();
    for (int i = 0; i < 5; ++i)
        w.form->TableTools->AddState();
    for (int q = 0; q < 9; ++q)
        for (int row = 1; row <= 2; ++row)
            w.SetCommand(q, row, cells[static_cast<size_t>(q * 2 + row - 1)].c_str());
}

// An instant run leaves the program table scrolled as the same run at speed
// 0 leaves it, which follows every step's cell: a machine that goes out to
// Q8 and comes back to stop in Q1 leaves Q1..Q7 in view, not Q0..Q6.
TEST(InstantRunWindowTest, TheTableIsScrolledAsAtSpeedZero)
{
    RunWindow w;
    w.Item("MFast")->trigger();
    std::vector<std::string> out(18);
    for (int q = 1; q <= 7; ++q)
        out[static_cast<size_t>(q * 2)] = "1>" + std::to_string(q + 1);
    out[16] = "1<1";  // Q8 on "0": back to Q1, which reads the "1" and stops
    NineStates(w, out);
    const auto shown = ViewAfterRun(w, false);
    ASSERT_TRUE(shown);
    ASSERT_GT(shown->first, 0) << "the run took the view to the right";
    EXPECT_EQ(ViewAfterRun(w, true), shown);

    // Random machines that stop within a few thousand steps, each run both ways.
    std::mt19937 random(17);
    int compared = 0;
    for (int trial = 0; trial < 200 && compared < 30; ++trial) {
        std::vector<std::string> cells(18);
        for (auto& cell : cells)
            cell = random() % 10 == 0 ? std::string()
                                      : std::string(1, "01"[random() % 2]) + "<>!"[random() % 3] +
                                            std::to_string(random() % 9);
        NineStates(w, cells);
        w.Control().SetInstantStepLimit(3000);
        w.messages.shown.clear();
        const auto instant = ViewAfterRun(w, true);
        if (!instant || w.messages.Ids() != std::vector<MessageId>{MessageId::ProgramDone})
            continue;  // a loop, the step limit or the tape's end
        SCOPED_TRACE(trial);
        EXPECT_EQ(ViewAfterRun(w, false), instant);
        ++compared;
    }
    EXPECT_EQ(compared, 30);
}

// The run goes from Q1's "1" over Q2's "1" to Q2's "0", then to Q3's "0",
// where it stops. Q3's "1", written loosely as a paste leaves it, is a cell
// the steps never leave nor pass over: neither run checks it, though the
// instant run's end moves the current cell from Q1's "1" to Q3's "0" at once.
TEST(InstantRunWindowTest, ACellTheStepsNeverPassKeepsItsText)
{
    RunWindow w;
    w.Item("MFast")->trigger();
    TypeOnTape(w.form->SGLenta, 9, '1');
    w.SetCommand(1, 2, "0>2");
    w.SetCommand(2, 1, "0>3");
    for (bool instant : {false, true}) {
        SCOPED_TRACE(instant ? "instant" : "at speed 0");
        w.SetCommand(3, 2, "0  >  1");
        w.messages.shown.clear();
        w.form->SGProg->Select(1, 1);
        QCoreApplication::processEvents();
        w.Click(instant ? "TBRunInstant" : "TBRun");
        ASSERT_TRUE(w.PumpToTheEnd());
        EXPECT_EQ(w.messages.Ids(), std::vector<MessageId>{MessageId::ProgramDone});
        EXPECT_EQ(w.form->SGProg->Col(), 4);
        EXPECT_EQ(w.form->SGProg->Row(), 1);
        EXPECT_EQ(w.form->SGProg->Cell(4, 2), "0  >  1");
        w.Click("TBReturn");
    }
}

TEST(InstantRunWindowTest, TheResultGoesIntoTheSavedFile)
{
    RunWindow w;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Adds one to the binary number 1011 written at cells 20..23: the head
    // starts on its last digit and carries to the left.
    for (int i = 0; i < 4; ++i)
        TypeOnTape(w.form->SGLenta, 19 + i, "1011"[i]);
    ClickTapeCell(w.form->SGLenta, 22);
    ASSERT_TRUE(w.Item("TBSetStart")->isEnabled());
    w.Click("TBSetStart");
    TypeCommand(w, 2, 2, QStringLiteral("0<1"));
    TypeCommand(w, 2, 1, QStringLiteral("1!2"));
    w.Click("TBRunInstant");
    ASSERT_TRUE(w.PumpToTheEnd());
    EXPECT_EQ(w.messages.Ids(), std::vector<MessageId>{MessageId::ProgramDone});
    EXPECT_EQ(w.form->StatusPanelText(0), QStringLiteral("мин 20"));

    const QString path = dir.filePath("sum.vx0");
    w.State().FileName = path.toStdString();
    w.Click("TBSave");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto reading = ReadMachineFile(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    ASSERT_TRUE(reading.File) << reading.Reason;
    const TapeSnapshot& tape = reading.File->MainTape;
    EXPECT_EQ(std::string(tape.Symbols.begin(), tape.Symbols.end()), "1100");
    EXPECT_EQ(tape.Positions, (std::vector<int32_t>{19, 20, 21, 22}));
    EXPECT_EQ(reading.File->HeadCell, 20);  // where the carry stopped
}

}  // namespace
