#pragma once

#include "FastEngine.h"
#include "ResumableRun.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

class MachineDocument;
class RunHost;
class RunRecord;
class StepEngine;
struct MachineState;

// Where the compiled engine meets the window's run: the configuration of an
// open run taken from the document, and a compiled run's end written back to
// it and shown as a run at full speed would have left them.

// The program table compiled for an instant run. At full speed the table
// checks every cell its current cell leaves, including the cell it passes
// over when the state and the symbol both change, and rewrites or empties a
// cell the check finds wanting. The compiled program therefore also stops at
// every cell whose next step might meet such a cell, so that the step is
// made by the step engine when it does.
struct InstantProgram {
    explicit InstantProgram(::Program program) : Compiled(std::move(program)) {}
    ::Program Compiled;
    std::vector<bool> Unsettled;  // (state, symbol): the check would rewrite or empty the cell
    std::vector<bool> UserMarks;  // (state, symbol): the user's stop marks
};
InstantProgram CompileInstantProgram(const MachineDocument& document);
// After the compiled run stopped at a mark: whether the user set it.
bool IsUserMark(const InstantProgram& program, const Configuration& config);
// Whether the next step of a suspended configuration makes the table check a
// cell that the check would change.
bool NextStepChecksTable(const InstantProgram& program, const Configuration& config);

// The steps of an instant run apart from the thread that makes them: the
// window's worker makes them in one call, the page's worker a slice at a
// time, and both end alike. The compiled program runs on over the marks it
// set itself, until the run ends, the step limit is reached, or the next
// step makes the table check a cell the check would change: that step is
// the step engine's, and AfterCheckedStep goes on from where it left.
class InstantSteps {
public:
    // From `config`, which has made at least one step, for at most
    // `stepLimit` steps; a loop's start is looked for from `origin` on. The
    // program, the record (or none) and the flags must outlive the steps.
    InstantSteps(const InstantProgram& program, const Configuration& config, const Configuration& origin,
                 int64_t stepLimit, RunRecord* record = nullptr, const std::atomic<bool>* cancel = nullptr,
                 std::atomic<int64_t>* progress = nullptr);

    // Goes on for about `work` steps (of the machine, or of the walk to a
    // loop's start). Running: call again, unless NeedsCheckedStep(); any
    // other ending is the instant run's end, given again by later calls.
    RunResult RunFor(int64_t work);
    bool NeedsCheckedStep() const { return needsCheck_; }
    // The step engine made the step: the table compiled again and the
    // configuration after it; when the step changed the table, the loop's
    // start is looked for from there on.
    void AfterCheckedStep(const InstantProgram& program, const Configuration& config, bool tableChanged);

    const Configuration& Config() const { return config_; }
    const Configuration& Origin() const { return origin_; }
    int64_t StepsLeft() const { return stepsLeft_; }

private:
    const InstantProgram* program_;
    Configuration config_;
    Configuration origin_;
    int64_t stepsLeft_;
    RunRecord* record_;
    const std::atomic<bool>* cancel_;
    std::atomic<int64_t>* progress_;
    std::optional<ResumableRun> run_;  // a stretch of the compiled program under way
    RunResult last_;                    // how the last stretch ended
    bool over_ = false;
    bool needsCheck_ = false;
};

// The configuration of an open run that has made at least one step, with the
// command it has pending.
Configuration CaptureConfiguration(const MachineState& state, const StepEngine& engine);

// Writes the configuration back: the tape cells that changed, the head, the
// cell shown last as the table's current cell, the run's fields, the status
// bar, and the pending command for the next step. Then, as the ending asks,
// shows its messages and closes the run (tape end, no command, no cell to
// show) or tells of the loop or the step limit; after a stop mark or a
// cancel the run stays suspended without a word.
void ShowInstantResult(MachineState& state, StepEngine& engine, RunHost& host, const Configuration& config,
                       const RunResult& result);
