// Running programs: the tool buttons Run, Step, Pause, Stop and Return, the
// speed menu, and the host through which the step engine reaches the window.
#include "Unit1Run.h"

#include "GridWidget.h"
#include "MessageBoxSink.h"
#include "RunRecord.h"
#include "Unit1.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaMethod>
#include <QThread>
#include <QTimer>

Form1Run::Form1Run(TForm1& form)
    : Form(form), Engine(form.State, *form.SGProg, *this), Control(form.State, Engine, *this, *this)
{
    actions_ = {form.TBNew,        form.TBOpen,         form.TBSave,      form.MNew,         form.MOpen,
                form.MSave,        form.TBSaveLenta,    form.TBRestoreLenta, form.TBShowLenta, form.TBClearLenta,
                form.TBRun,        form.TBTrace,        form.TBPause,     form.TBStop,       form.TBReturn,
                form.TBSetStart,   form.TBSetPause,         form.TBRunInstant,
                form.TBStepBack};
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

QAction* Form1Run::Action(RunControlId id) const { return actions_[static_cast<size_t>(id)]; }

bool Form1Run::Enabled(RunControlId id) const { return Action(id)->isEnabled(); }

void Form1Run::SetEnabled(RunControlId id, bool enabled) { Action(id)->setEnabled(enabled); }

void Form1Run::SetRunStatus(const std::string& text) { Form.SetStatusPanel(3, QString::fromStdString(text)); }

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

void TForm1::TBRunClick() { Run->Control.TBRunClick(); }
void TForm1::TBRunInstantClick() { Run->Control.TBRunInstantClick(); }
void TForm1::TBTraceClick() { Run->Control.TBTraceClick(); }
void TForm1::TBPauseClick() { Run->Control.TBPauseClick(); }
void TForm1::TBStopClick() { Run->Control.TBStopClick(); }
void TForm1::TBReturnClick() { Run->Control.TBReturnClick(); }
void TForm1::MFastClick() { Run->Control.MFastClick(); }
void TForm1::MSeveralClick() { Run->Control.MSeveralClick(); }
void TForm1::MSlowClick() { Run->Control.MSlowClick(); }
void TForm1::MSlowlessClick() { Run->Control.MSlowlessClick(); }
