#pragma once

#include "RunHost.h"
#include "TableCursor.h"

#include <array>
#include <atomic>
#include <cstdint>

class MachineDocument;
class MessageSink;
struct MachineState;

// The run's host for a front end that draws the document itself (the page):
// it keeps what the run asks for until the front end draws it. The commands'
// enabled states, the run's phase, the table's current cell, which moves and
// checks the cells it leaves as the window's table does, and the instant
// run's step count while it computes.
class DocumentRunHost final : public RunHost {
public:
    DocumentRunHost(MachineDocument& document, MessageSink& sink);

    bool Enabled(RunCommand command) const override { return enabled_[static_cast<size_t>(command)]; }
    void SetEnabled(RunCommand command, bool enabled) override { enabled_[static_cast<size_t>(command)] = enabled; }
    void PhaseChanged(RunPhase phase) override { phase_ = phase; }
    void UpdateStatusBar() override {}
    MessageSink& Messages() override { return sink_; }
    void CheckSpeed(int level) override { speed_ = level; }
    void ShowTableCell(int col, int row) override { cursor_.MoveTo(col, row, sink_); }
    void ShowTableCellAfterSteps(int col, int row) override { cursor_.MoveAtOnce(col, row, sink_); }
    void LockGrids(bool locked) override { locked_ = locked; }
    // A single step's wait: the front end shows the step's cell and reads
    // its command at once; a run at speed waits on the front end's timer.
    void WaitOnUiThread(int /*milliseconds*/) override {}
    void WatchSteps(const std::atomic<int64_t>* steps) override { watched_ = steps; }

    // The commands as a new machine leaves them.
    void Reset();
    RunPhase Phase() const { return phase_; }
    TableCursor& Cursor() { return cursor_; }
    bool Locked() const { return locked_; }
    int Speed() const { return speed_; }
    // The instant run's count while it computes, else the machine's.
    int64_t Steps(const MachineState& state) const;

private:
    MessageSink& sink_;
    std::array<bool, kRunCommandCount> enabled_{};
    RunPhase phase_ = RunPhase::Idle;
    TableCursor cursor_;
    bool locked_ = false;
    int speed_ = 1;
    const std::atomic<int64_t>* watched_ = nullptr;
};
