#include "Commands.h"
#include "DocumentMarks.h"
#include "RunWindow.h"
#include "StatusPanel.h"
#include "Unit1Tape.h"

#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

enum class RunState { Idle, Finished, Running, Pausing, Stopping, Stepping, Suspended };

// Enabled states of the window's controls in each state of a run.
struct StateRow {
    const char* control;
    std::vector<int> on;  // per state, in the order of RunState; -1: not fixed by the state
};

// Idle, Finished, Running, Pausing, Stopping, Stepping, Suspended
const std::vector<StateRow> kStateTable = {
    {"TBRun", {1, 1, 0, 0, 0, 1, 1}},
    {"TBRunInstant", {1, 1, 0, 0, 0, 1, 1}},
    {"TBTrace", {1, 1, 0, 0, 0, 1, 1}},
    {"TBPause", {0, 0, 1, 0, -1, 0, -1}},
    {"TBStop", {0, 0, 1, 1, 1, 1, 1}},
    {"TBReturn", {0, 1, 0, 0, 0, 0, 0}},
    {"TBNew", {1, 1, 0, 0, 0, 0, 0}},
    {"TBOpen", {1, 1, 0, 0, 0, 0, 0}},
    {"TBSave", {1, 1, 0, 0, 0, 0, 0}},
    {"MNew", {1, 1, 0, 0, 0, 0, 0}},
    {"MOpen", {1, 1, 0, 0, 0, 0, 0}},
    {"MSave", {1, 1, 0, 0, 0, 0, 0}},
    {"MAlphabet", {1, 1, 0, 0, 0, 0, 0}},
    {"TBSaveLenta", {-1, -1, 0, 0, 0, 0, 0}},
    {"TBRestoreLenta", {-1, -1, 0, 0, 0, 0, 0}},
    {"TBShowLenta", {-1, -1, 0, 0, 0, 0, 0}},
    {"TBClearLenta", {-1, -1, 0, 0, 0, 0, 0}},
    {"TBSetStart", {-1, -1, 0, 0, 0, 0, 0}},
    {"TBSetPause", {-1, -1, 0, 0, 0, 0, -1}},
};

const char* const kStateNames[] = {"Idle", "Finished", "Running", "Pausing", "Stopping", "Stepping", "Suspended"};

void ExpectState(const RunWindow& w, RunState s, int pauseOn = -1)
{
    const int i = static_cast<int>(s);
    SCOPED_TRACE(kStateNames[i]);
    for (const auto& row : kStateTable) {
        int expected = row.on[static_cast<size_t>(i)];
        if (std::string(row.control) == "TBPause" && expected == -1)
            expected = pauseOn;
        if (expected == -1)
            continue;
        QToolButton* button = w.Button(row.control);
        QAction* action = button ? button->defaultAction() : w.Item(row.control);
        ASSERT_NE(action, nullptr) << row.control;
        EXPECT_EQ(action->isEnabled(), expected == 1) << row.control;
        if (button) {
            EXPECT_EQ(button->isEnabled(), expected == 1) << row.control;
        }
    }
    const bool inLoop = s == RunState::Running || s == RunState::Pausing || s == RunState::Stopping ||
                        s == RunState::Stepping;
    EXPECT_EQ(w.form->SGProg->Enabled(), !inLoop);
    EXPECT_EQ(w.form->SGLenta->Enabled(), !inLoop);
    const bool open = s != RunState::Idle && s != RunState::Finished;
    EXPECT_EQ(w.form->StatusPanelText(3), open ? QStringLiteral("Идет выполнение программы") : QString());
}

TEST(RunWindowTest, EnabledStatesOfEveryControlInEveryState)
{
    RunWindow w;
    w.NeverEnding();
    ExpectState(w, RunState::Idle);

    w.Click("TBRun");
    ASSERT_TRUE(w.PumpUntil([&] { return w.Runner().Steps() > 3; }));
    ExpectState(w, RunState::Running);
    w.Click("TBPause");
    ExpectState(w, RunState::Pausing);
    ASSERT_TRUE(w.PumpToTheEnd());
    ExpectState(w, RunState::Suspended, 0);

    // A single step, looked at during its wait.
    w.Item("MSeveral")->trigger();
    bool sawStepping = false;
    w.form->Run->BeforeUiWait = [&] {
        ExpectState(w, RunState::Stepping);
        sawStepping = true;
    };
    w.Click("TBTrace");
    EXPECT_TRUE(sawStepping);
    w.form->Run->BeforeUiWait = nullptr;
    ExpectState(w, RunState::Suspended, 0);

    w.Item("MFast")->trigger();
    w.Click("TBRun");
    ASSERT_TRUE(w.PumpUntil([&] { return !w.form->SGProg->Enabled(); }));
    w.Click("TBStop");
    ExpectState(w, RunState::Stopping, 1);
    EXPECT_TRUE(w.Control().StopPending());
    ASSERT_TRUE(w.PumpToTheEnd());
    ExpectState(w, RunState::Finished);
    EXPECT_EQ(w.messages.Ids(), std::vector<MessageId>{MessageId::ProgramDone});

    w.Click("TBReturn");
    ExpectState(w, RunState::Idle);

    // A stop mark reached in a continuous run leaves Pause on.
    ToggleMark(w.State(), 3, 1);
    w.Click("TBRun");
    ASSERT_TRUE(w.PumpToTheEnd());
    ExpectState(w, RunState::Suspended, 1);
}

// What else the window switches with a run (the undo of edits, which a run
// turns off) listens to the run's phase: each click is heard as one change
// to each phase it reaches.
TEST(RunWindowTest, EachClickOfARunIsHeardAsThePhasesItReaches)
{
    RunWindow w;
    w.NeverEnding();
    w.Item("MFast")->trigger();
    std::vector<std::string> heard;
    QObject::connect(w.form->Run.get(), &Form1Run::PhaseEntered,
                     [&](RunPhase phase) { heard.emplace_back(RunPhaseName(phase)); });
    using Phases = std::vector<std::string>;

    w.Click("TBTrace");
    EXPECT_EQ(heard, (Phases{"Running", "Suspended"}));
    EXPECT_EQ(w.form->StatusPanelText(3), QStringLiteral("Идет выполнение программы"));

    heard.clear();
    w.Click("TBRun");
    ASSERT_TRUE(w.PumpUntil([&] { return w.Runner().Steps() > 10; }));
    w.Click("TBStop");
    ASSERT_TRUE(w.PumpToTheEnd());
    EXPECT_EQ(heard, (Phases{"Running", "Idle"}));
    EXPECT_EQ(w.form->StatusPanelText(3), QString());

    heard.clear();
    w.Click("TBStepBack");
    EXPECT_EQ(heard, (Phases{"Suspended"}));
    EXPECT_EQ(w.form->StatusPanelText(3), QStringLiteral("Идет выполнение программы"));
}

TEST(RunWindowTest, PauseAndStopANeverEndingRunWhileTheWindowHandlesInput)
{
    RunWindow w;
    w.NeverEnding();
    w.Item("MFast")->trigger();
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    w.Click("TBRun");
    ASSERT_TRUE(w.PumpUntil([&] { return ticks >= 5 && w.Runner().Steps() > 100; }));
    // Typing into the task statement is handled during the run too.
    w.form->MemoDano->setFocus();
    QTest::keyClicks(w.form->MemoDano, "x");
    EXPECT_TRUE(w.form->MemoDano->toPlainText().contains('x'));
    w.Click("TBPause");
    ASSERT_TRUE(w.PumpToTheEnd());
    EXPECT_TRUE(w.Runner().Running());
    EXPECT_TRUE(w.messages.Ids().empty());

    w.Click("TBRun");
    ASSERT_TRUE(w.PumpUntil([&] { return !w.form->SGProg->Enabled(); }));
    w.Click("TBStop");
    w.Click("TBStop");  // a second Stop changes nothing
    ASSERT_TRUE(w.PumpToTheEnd());
    EXPECT_FALSE(w.Runner().Running());
    EXPECT_EQ(w.messages.Ids(), std::vector<MessageId>{MessageId::ProgramDone});
}

TEST(RunWindowTest, StopDuringTheStepInWhichTheProgramEndsGivesItsMessagesOnce)
{
    RunWindow w;
    w.SetCommand(1, 1, "1>2");  // Q2 has nothing: step 2 ends the run
    w.Item("MSeveral")->trigger();
    w.Click("TBRun");
    ASSERT_TRUE(w.PumpUntil([&] { return w.Runner().Steps() == 2; }));
    w.Click("TBStop");  // during the wait of the last step
    ASSERT_TRUE(w.PumpToTheEnd());
    EXPECT_FALSE(w.Runner().Running());
    EXPECT_EQ(w.messages.Ids(), std::vector<MessageId>{MessageId::ProgramDone});
}

TEST(RunWindowTest, RunAfterPauseCarriesOutThePendingCommandAndReturnGoesBackToTheFirstStart)
{
    RunWindow w;
    w.SetCommand(1, 1, "1>2");
    w.SetCommand(2, 1, "1>3");
    w.SetCommand(3, 1, "1>0");
    w.Item("MSeveral")->trigger();
    w.Click("TBRun");
    ASSERT_TRUE(w.PumpUntil([&] { return w.Runner().Steps() == 1; }));
    w.Click("TBPause");  // the first step finishes its wait and reads its command
    ASSERT_TRUE(w.PumpToTheEnd());
    EXPECT_TRUE(w.Runner().Running());
    EXPECT_EQ(w.form->SGLenta->Cell(9, 1), "");
    w.Item("MFast")->trigger();
    w.Click("TBRun");
    ASSERT_TRUE(w.PumpToTheEnd());
    EXPECT_FALSE(w.Runner().Running());
    EXPECT_EQ(w.form->SGLenta->Cell(11, 1), "1");
    EXPECT_EQ(w.form->Document.StartCell(), 12);
    w.Click("TBReturn");
    EXPECT_EQ(w.form->Tape->Extent().First, -1);
    EXPECT_EQ(w.form->Document.StartCell(), 9);
    EXPECT_EQ(w.form->StatusPanelText(0), QStringLiteral("нет"));
}

TEST(RunWindowTest, SpeedChangeDuringARunMovesTheMarkAndAppliesFromTheNextWait)
{
    RunWindow w;
    w.NeverEnding();
    w.Item("MSeveral")->trigger();
    EXPECT_TRUE(w.Item("MSeveral")->isChecked());
    w.Click("TBRun");
    ASSERT_TRUE(w.PumpUntil([&] { return w.Control().WorkerHandoff().SleepLog().size() == 1; }));
    w.Item("MFast")->trigger();  // the first step's 200 ms wait is under way
    EXPECT_TRUE(w.Item("MFast")->isChecked());
    EXPECT_FALSE(w.Item("MSeveral")->isChecked());
    ASSERT_TRUE(w.PumpUntil([&] { return w.Runner().Steps() > 50; }));
    w.Click("TBPause");
    ASSERT_TRUE(w.PumpToTheEnd());
    EXPECT_EQ(w.Control().WorkerHandoff().SleepLog(), std::vector<int>{200});
}

// Typing into the tape of a suspended run enables the buffer buttons; a run
// going on takes them away again, so the tape under the steps cannot be
// cleared or overwritten, and the closed run gives back the states from
// before it.
TEST(RunWindowTest, TapeBufferButtonsStayOffWhileStepsRunAfterTypingWhileSuspended)
{
    RunWindow w;
    w.NeverEnding();
    const char* const buttons[] = {"TBSaveLenta", "TBRestoreLenta", "TBShowLenta", "TBClearLenta"};
    auto states = [&] {
        std::vector<bool> on;
        for (const char* name : buttons)
            on.push_back(w.Item(name)->isEnabled());
        return on;
    };
    TypeOnTape(w.form->SGLenta, 30, '1');
    const std::vector<bool> beforeRun = states();
    ASSERT_EQ(beforeRun, (std::vector<bool>{true, false, false, true}));

    w.Item("MFast")->trigger();
    w.Click("TBTrace");
    TypeOnTape(w.form->SGLenta, 40, '1');
    ASSERT_TRUE(w.Item("TBClearLenta")->isEnabled());

    w.Item("MSlowless")->trigger();
    w.Click("TBRun");
    ASSERT_TRUE(w.PumpUntil([&] { return !w.form->SGProg->Enabled(); }));
    EXPECT_EQ(states(), std::vector<bool>(4, false));
    w.Click("TBClearLenta");
    w.Click("TBSaveLenta");
    EXPECT_EQ(w.form->SGLenta->Cell(30, 1), "1");
    EXPECT_EQ(w.form->SGLenta->Cell(40, 1), "1");
    EXPECT_FALSE(w.form->Document.Buffer().Valid);
    w.Click("TBPause");
    ASSERT_TRUE(w.PumpToTheEnd());
    EXPECT_EQ(states(), std::vector<bool>(4, false));

    TypeOnTape(w.form->SGLenta, 41, '1');
    ASSERT_TRUE(w.Item("TBSaveLenta")->isEnabled());
    w.Item("MSeveral")->trigger();
    w.form->Run->BeforeUiWait = [&] { EXPECT_EQ(states(), std::vector<bool>(4, false)); };
    w.Click("TBTrace");
    w.form->Run->BeforeUiWait = nullptr;

    w.Click("TBStop");
    EXPECT_EQ(states(), beforeRun);
}

// Closing the window in every state of a run ends the worker and leaves
// nothing behind that touches the window.
TEST(RunWindowTest, ClosingTheWindowDuringARunEndsCleanly)
{
    for (int variant = 0; variant < 5; ++variant) {
        SCOPED_TRACE(variant);
        RunWindow w;
        w.NeverEnding();
        switch (variant) {
        case 0:  // running at full speed
            w.Item("MFast")->trigger();
            w.Click("TBRun");
            ASSERT_TRUE(w.PumpUntil([&] { return w.Runner().Steps() > 10; }));
            break;
        case 1:  // in the longest wait
            w.Item("MSlowless")->trigger();
            w.Click("TBRun");
            ASSERT_TRUE(w.PumpUntil([&] { return w.Runner().Steps() == 1; }));
            break;
        case 2:  // stopping
            w.Item("MSlowless")->trigger();
            w.Click("TBRun");
            ASSERT_TRUE(w.PumpUntil([&] { return w.Runner().Steps() == 1; }));
            w.Click("TBStop");
            break;
        case 3:  // suspended
            w.Click("TBTrace");
            break;
        case 4:  // by the File menu's Exit
            w.Item("MFast")->trigger();
            w.Click("TBRun");
            ASSERT_TRUE(w.PumpUntil([&] { return w.Runner().Steps() > 10; }));
            w.Item("MExit")->trigger();
            break;
        }
        w.form->close();
        EXPECT_FALSE(w.Control().WorkerActive() && !w.Control().WorkerHandoff().Abandoned());
        EXPECT_TRUE(w.Control().WorkerHandoff().Abandoned());
        const int64_t steps = w.Runner().Steps();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.Runner().Steps(), steps);
        EXPECT_TRUE(w.messages.Ids().empty());
    }
}

}  // namespace

namespace {

// The table keeps no stop-mark command while steps run, also when it is
// clicked during the run.
TEST(RunWindowTest, StopMarkButtonStaysOffWhileStepsRun)
{
    RunWindow w;
    w.NeverEnding();
    w.Item("MSeveral")->trigger();
    w.Click("TBRun");
    ASSERT_TRUE(w.PumpUntil([&] { return !w.form->SGProg->Enabled(); }));
    w.form->MemoDano->setFocus();
    ClickCell(w.form->SGProg, 1, 1);
    EXPECT_FALSE(w.Item("TBSetPause")->isEnabled());
    w.Click("TBStop");
    ASSERT_TRUE(w.PumpToTheEnd());
}

}  // namespace

#include "Unit4.h"
#include "DocumentMarks.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The replication dialog left open over a run: its OK writes nothing into
// the table while steps run, and works again once they have stopped.
TEST(RunWindowTest, ReplicationOKIsOffWhileStepsRun)
{
    RunWindow w;
    ASSERT_NE(Form4, nullptr);
    w.NeverEnding();
    ClickCell(w.form->SGProg, 2, 2);
    w.form->N6->trigger();
    ASSERT_TRUE(Form4->isVisible());
    Form4->Edit1->setText("1>1");
    Form4->AllTable->setChecked(true);
    ASSERT_TRUE(Form4->BOK->isEnabled());

    w.Item("MSeveral")->trigger();
    w.Click("TBRun");
    ASSERT_TRUE(w.PumpUntil([&] { return !w.form->SGProg->Enabled(); }));
    EXPECT_FALSE(Form4->BOK->isEnabled());
    QTest::mouseClick(Form4->BOK, Qt::LeftButton);
    EXPECT_EQ(w.form->SGProg->Cell(1, 2), "");
    EXPECT_TRUE(Form4->isVisible());

    // Suspended: the table can be edited, and so OK works.
    w.Click("TBPause");
    ASSERT_TRUE(w.PumpToTheEnd());
    ASSERT_TRUE(w.Runner().Running());
    EXPECT_TRUE(Form4->BOK->isEnabled());

    // A single step switches it off and on again.
    std::vector<bool> duringStep;
    w.form->Run->BeforeUiWait = [&] { duringStep.push_back(Form4->BOK->isEnabled()); };
    w.Click("TBTrace");
    w.form->Run->BeforeUiWait = nullptr;
    EXPECT_EQ(duringStep, std::vector<bool>{false});
    EXPECT_TRUE(Form4->BOK->isEnabled());

    w.Click("TBStop");
    ASSERT_TRUE(w.PumpToTheEnd());
    ASSERT_TRUE(Form4->BOK->isEnabled());
    QTest::mouseClick(Form4->BOK, Qt::LeftButton);
    EXPECT_EQ(w.form->SGProg->Cell(1, 2), "1>1");
    EXPECT_FALSE(Form4->isVisible());
}


// At full speed a click that waits in the event queue, as the user's does, is
// handled before the next step: the run stops within one step of it.
TEST(RunWindowTest, AtFullSpeedAQueuedClickOnPauseEndsTheRunWithinOneStep)
{
    RunWindow w;
    w.NeverEnding();
    w.Item("MFast")->trigger();
    w.Click("TBRun");
    ASSERT_TRUE(w.PumpUntil([&] { return w.Runner().Steps() > 100; }));
    QToolButton* pause = w.Button("TBPause");
    const QPointF at = pause->rect().center();
    int64_t handled = -1;
    QObject::connect(w.Item("TBPause"), &QAction::triggered, [&] { handled = w.Runner().Steps(); });
    const int64_t queued = w.Runner().Steps();
    QCoreApplication::postEvent(pause, new QMouseEvent(QEvent::MouseButtonPress, at, pause->mapToGlobal(at),
                                                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(pause, new QMouseEvent(QEvent::MouseButtonRelease, at, pause->mapToGlobal(at),
                                                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    ASSERT_TRUE(w.PumpToTheEnd());
    ASSERT_NE(handled, -1) << "the click never came";
    EXPECT_LE(handled, queued + 1);
    EXPECT_LE(w.Runner().Steps(), handled + 1);
    EXPECT_TRUE(w.Runner().Running());
}

// At full speed every step is painted before the next: the tape, the table
// and the step panel each get a paint for every step count.
TEST(RunWindowTest, AtFullSpeedEveryStepIsPaintedBeforeTheNext)
{
    RunWindow w;
    w.NeverEnding();
    w.Item("MFast")->trigger();
    struct PaintLog : QObject {
        RunWindow* window = nullptr;
        std::map<QObject*, std::set<int64_t>> painted;
        bool eventFilter(QObject* watched, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                painted[watched].insert(window->State().StepCount);
            return false;
        }
    } log;
    log.window = &w;
    // The step count is panel 2.
    const std::vector<QObject*> watched = {w.form->SGLenta->viewport(), w.form->SGProg->viewport(),
                                           w.form->StatusPanels[2]};
    for (QObject* o : watched)
        o->installEventFilter(&log);
    w.Click("TBRun");
    ASSERT_TRUE(w.PumpUntil([&] { return w.Runner().Steps() > 300; }));
    w.Click("TBPause");
    ASSERT_TRUE(w.PumpToTheEnd());
    for (QObject* o : watched) {
        const auto& steps = log.painted[o];
        ASSERT_FALSE(steps.empty());
        for (int64_t step = *steps.begin(); step <= 300; ++step)
            EXPECT_TRUE(steps.count(step)) << o->objectName().toStdString() << ": step " << step << " not painted";
    }
}

}  // namespace

// Every control of a run command in the command table shows what the run
// allows, in every phase: idle, running, paused and idle again.
TEST(RunWindowTest, EveryControlOfARunCommandShowsWhatTheRunAllowsInEveryPhase)
{
    RunWindow w;
    w.NeverEnding();
    w.Item("MFast")->trigger();
    const auto agree = [&](const char* phase) {
        for (const CommandRow& row : CommandRows()) {
            if (!row.Run || (row.Front & kWindow) == 0)
                continue;
            QAction* action = w.form->Command(row.Name);
            ASSERT_NE(action, nullptr) << row.Name;
            EXPECT_EQ(action->isEnabled(), w.Runner().Enabled(*row.Run)) << phase << ": " << row.Name;
        }
    };
    agree("idle");
    EXPECT_TRUE(w.Item("MNewFromExercise")->isEnabled());
    w.Click("TBRun");
    ASSERT_TRUE(w.PumpUntil([&] { return w.Runner().Steps() > 10; }));
    agree("running");
    // A new machine from an exercise is a New: not while steps run.
    EXPECT_FALSE(w.Item("MNewFromExercise")->isEnabled());
    EXPECT_TRUE(w.Item("TBPause")->isEnabled());
    w.Click("TBPause");
    ASSERT_TRUE(w.PumpToTheEnd());
    ASSERT_TRUE(w.Runner().Running());
    agree("paused");
    EXPECT_FALSE(w.Item("TBPause")->isEnabled());
    w.Click("TBStop");
    ASSERT_TRUE(w.PumpToTheEnd());
    ASSERT_FALSE(w.Runner().Running());
    agree("stopped");
    EXPECT_TRUE(w.Item("MNewFromExercise")->isEnabled());
}
