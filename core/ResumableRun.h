#pragma once

#include "FastEngine.h"

#include <cstdint>
#include <memory>

class RunRecord;

// An instant run that goes on where the last call left it: the page's worker
// runs it in slices of a few milliseconds, the window's worker in one call.
// Between calls it keeps the configuration, the loop search's whole state
// (Brent's saved configuration, its power and length, the configurations a
// walk to the loop's start begins at, and a walk under way), the step count
// and the record. Cut into slices of any sizes, a run gives the ending, the
// steps, the configuration and the loop's start and period of one call of
// RunMachine with the same options.
class ResumableRun {
public:
    // A run of `program` from `start`. options.MaxSteps is the limit of the
    // whole run; Cancel and Progress are read and written during calls only;
    // *options.LoopOrigin is copied here. With `record` every step is written
    // into it as RunMachineRecorded writes it; the record must outlive the
    // run and must not be read during a call. The program must outlive the run.
    ResumableRun(const Program& program, const Configuration& start, const RunOptions& options = {},
                 RunRecord* record = nullptr);
    ~ResumableRun();
    ResumableRun(const ResumableRun&) = delete;
    ResumableRun& operator=(const ResumableRun&) = delete;

    // Goes on for at most `work` units (below 1 counts as 1): a step of the
    // machine, or a step of the walk that finds a loop's start once a loop
    // has been seen. Ending Running: the slice is spent and the run goes on;
    // Cancelled: the caller's flag stopped the call, and the run can still go
    // on. Any other ending is the run's end; later calls return it again with
    // no steps. Steps are those of this call; LoopStart and LoopPeriod are
    // set with Loop.
    RunResult RunFor(int64_t work);

    // The configuration as the last call left it: between calls the one the
    // step engine would show, the run suspended.
    const Configuration& Config() const;
    // The steps made since the start.
    int64_t Steps() const;
    // The run has ended (an ending other than Running and Cancelled).
    bool Finished() const;
    // The last call's ending, Running before the first.
    RunEnding Ending() const;

    struct State;

private:
    std::unique_ptr<State> s_;
};
