// Running programs: the tool buttons Run, Step, Pause, Stop and Return, the
// speed menu, and the host through which the step engine reaches the window.
#include "Unit1Run.h"

#include "Commands.h"
#include "GridWidget.h"
#include "MessageBoxSink.h"
#include "RunRecord.h"
#include "WindowTexts.h"
#include "Unit1.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaMethod>
#include <QThread>
#include <QTimer>

#include <stdexcept>
#include <string>

Form1Run::Form1Run(TForm1& form)
    : Form(form), Engine(form.State, *this), Control(form.State, Engine, *this, *this)
{
    // The command table says which controls each run command switches.
    for (const CommandRow& row : CommandRows()) {
        if (!row.Run || (row.Front & kWindow) == 0)
            continue;
        QAction* action = form.Command(row.Name);
        if (action == nullptr)
            throw std::logic_error(std::string("run control not found: ") + row.Name);
        actions_[static_cast<size_t>(*row.Run)].push_back(action);
    }
    for (int c = 0; c < kRunCommandCount; ++c)
        if (actions_[static_cast<size_t>(c)].empty())
            throw std::logic_error(std::string("no control for ") + RunCommandName(static_cast<RunCommand>(c)));
    // Closing the window ends the worker (TForm1::closeEvent), once the
    // question about unsaved changes lets the close go ahead.
    stepsTimer_ = new QTimer(this);
    stepsTimer_->setInterval(200);
    connect(stepsTimer_, &QTimer::timeout, this, [this] {
        if (watchedSteps_)
            Form.SetStatusPanel(2, QString::fromStdString(StepPanelText(watchedSteps_->load(std::memory_order_relaxed))));
    });
}

void Form1Run::WatchSteps(const std::atomic<int64_t>* steps)
{
    watchedSteps_ = steps;
    if (steps)
        stepsTimer_->start();
    else
        stepsTimer_->stop();
}

void Form1Run::FollowSteps(const RunRecord& record, int64_t from)
{
    // The columns of the steps' states. The rows, of which the table shows
    // both, follow the last step's cell alone.
    GridWidget& table = *Form.SGProg;
    GridWidget::ColumnFollower columns = table.FollowColumns();
    record.ForEachState(from, [&](int32_t state) { columns.Visit(state); });
    table.ShowFromCol(columns.From(table.LeftCol()));
}

Form1Run::~Form1Run() { Control.Shutdown(); }

// A command's controls are switched together; the first one answers for them.
bool Form1Run::Enabled(RunCommand command) const { return actions_[static_cast<size_t>(command)].front()->isEnabled(); }

void Form1Run::SetEnabled(RunCommand command, bool enabled)
{
    for (QAction* action : actions_[static_cast<size_t>(command)])
        action->setEnabled(enabled);
}

void Form1Run::PhaseChanged(RunPhase phase)
{
    Form.SetStatusPanel(3, phase == RunPhase::Idle ? QString() : QString::fromUtf8(RunOpenText()));
    emit PhaseEntered(phase);
}

void Form1Run::UpdateStatusBar() { Form.UpdateStatusBar(); }

MessageSink& Form1Run::Messages() { return ::Messages(); }

void Form1Run::CheckSpeed(int level)
{
    QAction* items[] = {Form.MFast, Form.MSeveral, Form.MSlow, Form.MSlowless};
    items[level]->setChecked(true);
}

void Form1Run::ShowNow()
{
    // The grids ask for their repaints with update(); paint them now.
    Form.PaintNow();
}

void Form1Run::ShowTableCell(int col, int row)
{
    GridWidget& table = *Form.SGProg;
    table.SetCol(col);
    table.SetRow(row);
    table.Repaint();
}

void Form1Run::ShowTableCellAfterSteps(int col, int row)
{
    GridWidget& table = *Form.SGProg;
    table.SetColRow(col, row);
    table.Repaint();
}

void Form1Run::RepaintTable() { Form.SGProg->Repaint(); }

void Form1Run::ShowHead(int32_t cell) { ::ScrollTapeToHead(*Form.SGLenta, cell); }

void Form1Run::LockGrids(bool locked)
{
    Form.SGProg->SetEnabled(!locked);
    Form.SGLenta->SetEnabled(!locked);
}

void Form1Run::WaitOnUiThread(int milliseconds)
{
    if (BeforeUiWait)
        BeforeUiWait();
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void Form1Run::Wake()
{
    // Called on the worker, or on the UI thread for a repeated task. A nudge
    // to a window that is gone is dropped with it.
    static const QMetaMethod slot =
        staticMetaObject.method(staticMetaObject.indexOfSlot("RunPendingTask()"));
    slot.invoke(this, Qt::QueuedConnection);
}

void Form1Run::RunPendingTask() { Control.RunPending(); }

// The run's commands. A run is no edit: the document keeps what it changes
// apart until it is closed (Return, a new edit, a save), and undo is off
// meanwhile.
template <typename Command>
auto Form1Run::InDocumentRun(Command command)
{
    Form.OpenDocumentRun();
    const auto done = command();
    Form.SettleDocumentRun();
    return done;
}

void Form1Run::Run()
{
    InDocumentRun([this] { Control.Run(); return true; });
}

void Form1Run::RunInstant()
{
    InDocumentRun([this] { Control.RunInstant(); return true; });
}

void Form1Run::Step()
{
    InDocumentRun([this] { Control.Step(); return true; });
}

void Form1Run::StepBack()
{
    InDocumentRun([this] { Control.StepBack(); return true; });
}

bool Form1Run::GoToStep(int64_t step)
{
    return InDocumentRun([this, step] { return Control.GoToStep(step); });
}

void Form1Run::Pause() { Control.Pause(); }

void Form1Run::Stop() { Control.Stop(); }

void Form1Run::Return()
{
    if (Form.ReturnIsAnEdit()) {
        // The run was closed by an edit or a save since: Return is an edit
        // now, after what the run did since the save.
        EditScope edit(Form, EditName::ReturnTape);
        Control.Return();
        return;
    }
    // The run is still open in the document: Return ends it there.
    Control.Return();
    Form.SettleDocumentRun();
}

void Form1Run::SetSpeed(int level) { Control.SetSpeed(level); }

bool Form1Run::Running() const { return Form.State.Running; }

int64_t Form1Run::Steps() const { return Form.State.StepCount; }

int32_t Form1Run::StateColumn() const { return Form.State.StateColumn; }

int32_t Form1Run::SymbolRow() const { return Form.State.SymbolRow; }

void TForm1::TBRunClick() { Run->Run(); }
void TForm1::TBRunInstantClick() { Run->RunInstant(); }
void TForm1::TBTraceClick() { Run->Step(); }
void TForm1::TBPauseClick() { Run->Pause(); }
void TForm1::TBStopClick() { Run->Stop(); }
void TForm1::TBReturnClick() { Run->Return(); }
void TForm1::MFastClick() { Run->SetSpeed(0); }
void TForm1::MSeveralClick() { Run->SetSpeed(1); }
void TForm1::MSlowClick() { Run->SetSpeed(2); }
void TForm1::MSlowlessClick() { Run->SetSpeed(3); }
