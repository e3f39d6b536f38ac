#pragma once

#include "Handoff.h"
#include "RunControl.h"
#include "RunHost.h"
#include "StepEngine.h"

#include <QObject>

#include <array>
#include <functional>
#include <vector>

class QAction;
class QTimer;
class TForm1;

// The run of the main window: its commands over the document, and the step
// engine and run control over the window's grids and controls. It is the engine's host and wakes the UI
// thread for the worker's tasks. The tasks stay in the Handoff: Qt's queue
// carries only a call of a slot by name, with nothing the worker wrote, so
// every exchange between the threads goes through the Handoff's mutex.
class Form1Run final : public QObject, public RunHost, public UiWaker {
    Q_OBJECT

public:
    explicit Form1Run(TForm1& form);
    // Lets the worker go and joins it before the window's parts go.
    ~Form1Run() override;

    bool Enabled(RunCommand command) const override;
    void SetEnabled(RunCommand command, bool enabled) override;
    void PhaseChanged(RunPhase phase) override;
    void UpdateStatusBar() override;
    MessageSink& Messages() override;
    void CheckSpeed(int level) override;
    void ShowNow() override;
    void ShowTableCell(int col, int row) override;
    void ShowTableCellAfterSteps(int col, int row) override;
    void RepaintTable() override;
    void ShowHead(int32_t cell) override;
    void LockGrids(bool locked) override;
    void WaitOnUiThread(int milliseconds) override;
    void WatchSteps(const std::atomic<int64_t>* steps) override;
    void FollowSteps(const RunRecord& record, int64_t from) override;

    void Wake() override;

    // The run's commands, as the tool buttons and the speed menu give them.
    void Run();
    void RunInstant();
    void Step();
    void StepBack();
    // To a step of the record (the run's diagram); false when it cannot go there.
    bool GoToStep(int64_t step);
    void Pause();
    void Stop();
    void Return();
    void SetSpeed(int level);
    // Whether steps are being made, and how many the run has made.
    bool Running() const;
    int64_t Steps() const;
    // The table's cell of the step to come: its state's column, its symbol's row.
    int32_t StateColumn() const;
    int32_t SymbolRow() const;

    TForm1& Form;
    StepEngine Engine;
    RunControl Control;
    // Tests look into a single step's wait through this.
    std::function<void()> BeforeUiWait;

signals:
    // Every change of the run's phase, after the window has shown it.
    void PhaseEntered(RunPhase phase);

private slots:
    void RunPendingTask();

private:
    // Opens the document's run around a command and closes it again when the
    // command opened none.
    template <typename Command>
    auto InDocumentRun(Command command);

    // The controls of each command, in the order of the command table.
    std::array<std::vector<QAction*>, kRunCommandCount> actions_{};
    // An instant run's step count, shown a few times a second while it computes.
    const std::atomic<int64_t>* watchedSteps_ = nullptr;
    QTimer* stepsTimer_ = nullptr;
};
