#pragma once

#include "Handoff.h"
#include "RunControl.h"
#include "RunHost.h"
#include "StepEngine.h"

#include <QObject>

#include <array>
#include <functional>

class QAction;
class TForm1;

// The run of the main window: the step engine and run control over the
// window's grids and controls. It is the engine's host and wakes the UI
// thread for the worker's tasks; the tasks themselves stay in the Handoff,
// so Qt's queue carries only the nudge.
class Form1Run final : public QObject, public RunHost, public UiWaker {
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

    void Wake() override;

    TForm1& Form;
    StepEngine Engine;
    RunControl Control;
    // Tests look into a single step's wait through this.
    std::function<void()> BeforeUiWait;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* Action(RunControlId id) const;

    std::array<QAction*, kRunControlCount> actions_{};
};
