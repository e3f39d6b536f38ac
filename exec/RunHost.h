#pragma once

#include <atomic>
#include <cstdint>
#include <string>

class MessageSink;
class RunRecord;

// The window's controls that a run enables and disables. The grids go through
// Grid::SetEnabled instead.
enum class RunControlId {
    TBNew,
    TBOpen,
    TBSave,
    MNew,
    MOpen,
    MSave,
    TBSaveLenta,
    TBRestoreLenta,
    TBShowLenta,
    TBClearLenta,
    TBRun,
    TBTrace,
    TBPause,
    TBStop,
    TBReturn,
    TBSetStart,
    TBSetPause,
    TBRunInstant,
    TBStepBack,
};
constexpr int kRunControlCount = static_cast<int>(RunControlId::TBStepBack) + 1;

const char* RunControlName(RunControlId id);

// How the step engine and run control reach the main window. Every call is
// made on the UI thread.
class RunHost {
public:
    virtual ~RunHost() = default;

    virtual bool Enabled(RunControlId id) const = 0;
    virtual void SetEnabled(RunControlId id, bool enabled) = 0;
    // Status panel 3, UTF-8.
    virtual void SetRunStatus(const std::string& text) = 0;
    // Panels 0 to 2 from the machine state.
    virtual void UpdateStatusBar() = 0;
    virtual MessageSink& Messages() = 0;
    // Puts the check mark on the speed item of the level (0..3).
    virtual void CheckSpeed(int level) = 0;
    // Paints what the step has changed at once, before its wait: a run
    // shows every step, also at full speed.
    virtual void ShowNow() {}
    // The wait of a single step, spent on the UI thread.
    virtual void WaitOnUiThread(int milliseconds) = 0;
    // An instant run has begun (the worker's step count, which it stores
    // as it goes) or ended (nullptr): the window shows the count meanwhile.
    virtual void WatchSteps(const std::atomic<int64_t>* /*steps*/) {}
    // An instant run has made the record's steps from `from` on without
    // showing them: the table's view catches up as if it had followed each
    // step's cell, as it does when the steps are shown.
    virtual void FollowSteps(const RunRecord& /*record*/, int64_t /*from*/) {}
};
