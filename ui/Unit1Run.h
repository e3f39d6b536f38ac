#pragma once

#include "Handoff.h"
#include "RunControl.h"
#include "RunHost.h"
#include "StepEngine.h"

#include <QObject>

#include <array>
#include <functional>

class QAction;
class QTimer;
class TForm1;

// The run of the main window: the step engine and run control over the
// window's grids and controls. It is the engine's host and wakes the UI
// thread for the worker's tasks. The tasks stay in the Handoff: Qt's queue
// carries only a call of a slot by name, with nothing the worker wrote, so
// every exchange between the threads goes through the Handoff's mutex.
class Form1Run final : public QObject, public RunHost, public UiWaker {
    Q_OBJECT

public:
    explicit Form1Run(TForm1& form);
    // Lets the worker go and joins it before the window's parts go.
    ~Form1Run() override;

    bool Enabled(RunControlId id) const override;
    void SetEnabled(RunControlId id, bool enabled) override;
    void SetRunStatus(const std::string& text) override;
    void UpdateStatusBar() override;
    MessageSink& Messages() override;
    void CheckSpeed(int level) override;
    void ShowNow() override;
    void WaitOnUiThread(int milliseconds) override;
    void WatchSteps(const std::atomic<int64_t>* steps) override;
    void FollowSteps(const RunRecord& record, int64_t from) override;

    void Wake() override;

    TForm1& Form;
    StepEngine Engine;
    RunControl Control;
    // Tests look into a single step's wait through this.
    std::function<void()> BeforeUiWait;

private slots:
    void RunPendingTask();

private:
    QAction* Action(RunControlId id) const;

    std::array<QAction*, kRunControlCount> actions_{};
    // An instant run's step count, shown a few times a second while it computes.
    const std::atomic<int64_t>* watchedSteps_ = nullptr;
    QTimer* stepsTimer_ = nullptr;
};
