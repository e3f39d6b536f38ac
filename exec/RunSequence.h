#pragma once

#include "FastEngine.h"
#include "InstantRun.h"
#include "RunRecord.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

class RunHost;
class StepEngine;
struct MachineState;

// The run commands (Run, Step, Pause, Stop, Return and the rest) and the
// order of a continuous run's and an instant run's steps, with no thread of
// their own: every call is made where the run's host lives. RunControl runs
// them on a worker thread; a front end without threads calls the same steps
// from its timer (ContinueRun) and the instant run's slices (RunInstantSlice).
class RunSequence {
public:
    RunSequence(MachineState& state, StepEngine& engine, RunHost& host);
    virtual ~RunSequence();
    RunSequence(const RunSequence&) = delete;
    RunSequence& operator=(const RunSequence&) = delete;

    void Step();
    void Pause();
    void Stop();
    void Return();
    void StepBack();
    // Takes the machine to a step of the run's record, as Step back or Step would.
    bool GoToStep(int64_t step);
    // The speed level 0..3: no wait, 200, 800 or 1800 ms a step.
    void SetSpeed(int level);

    // A continuous run (Run or the instant run) holds the machine: from its
    // start until its closing actions are done.
    bool WorkerActive() const { return workerActive_; }
    bool StopPending() const { return stopPending_; }

    // The steps an instant run may make before it suspends; each Run of the
    // command makes that many more.
    int64_t InstantStepLimit() const { return instantStepLimit_; }
    void SetInstantStepLimit(int64_t steps) { instantStepLimit_ = steps; }
    // An instant run is computing.
    bool InstantActive() const { return workerActive_ && instant_ && instantGoing_; }

    // Run, from a timer: opens the loop; false when no run may start now.
    bool StartTimedRun();
    // The next turn of a run StartTimedRun opened: the step shown waits no
    // more (its command is read) and the next one is shown. Answers the wait
    // due before the next turn in milliseconds, or -1 once the loop has
    // closed (an ending, Pause or Stop).
    int ContinueRun();

    // The instant run without a worker: StartInstant opens it (false when it
    // may not start now, or its first step ended it), then each slice makes
    // at most `steps` steps; a step that the table's check meets is made by
    // the step engine within the slice. The run's end is shown within the
    // slice that meets it.
    bool StartInstant();
    enum class Slice { GoesOn, Done };
    Slice RunInstantSliceHere(int64_t steps);

protected:
    // Run and the instant run open alike: the run begun or taken up, the
    // controls of a continuous run set. False when no run may start now.
    bool OpenContinuousRun();
    // The way out of the loop and the closing actions.
    void CloseLoop();

    // The instant run in parts. PrepareInstant makes the first step through
    // the step engine and sets up the job (false when there is none to run).
    bool PrepareInstant();
    // What the slice asks for next: more slices, a step by the step engine
    // (CheckedStep, where the host lives), or the end (FinishInstant).
    enum class InstantNext { More, CheckedStep, Finish };
    // Touches only the job: safe on another thread while the host waits.
    InstantNext RunInstantSlice(int64_t steps);
    // Where the host lives: the step the table's check meets; false when it
    // closed the run.
    bool CheckedStep();
    // Where the host lives: the result shown, then the closing actions.
    void FinishInstant();
    // The worker could not start: the job's record goes back.
    void AbandonInstant();
    // An earlier job may still be read by its worker until it is let go.
    virtual void ReleaseJob() {}

    MachineState& state_;
    StepEngine& engine_;
    RunHost& host_;

    bool workerActive_ = false;
    bool stopPending_ = false;
    bool insideTask_ = false;
    bool shutDown_ = false;
    // A timed run has shown a step whose wait is under way.
    bool stepShown_ = false;

    // An instant run: set up before the slices, the slices' alone while they
    // compute, the host's again for a checked step and at the end.
    struct InstantJob {
        InstantJob(InstantProgram program, const Configuration& config) : Program(std::move(program)), Config(config) {}
        InstantProgram Program;
        Configuration Config;
        // Where a loop's start is looked for from at first.
        Configuration Origin;
        RunResult Result;
        bool Closed = false;  // a step by the step engine ended the loop and closed the run
        std::exception_ptr Error;
        std::atomic<int64_t> Progress{0};  // the configuration's step count, for the status bar
        // The run's record while the slices run: lent by the step engine at
        // the start, given back for a checked step and at the end.
        RunRecord Record;
        // The first step of the record that the host has not shown.
        int64_t FollowFrom = 0;
        // The steps, for this click's step limit, from Config; their loop
        // search goes on from one slice to the next. Last: it points into
        // the program, the record and the count above.
        std::unique_ptr<InstantSteps> Steps;
    };
    std::unique_ptr<InstantJob> instant_;
    bool instantGoing_ = false;

private:
    // The open run's first configuration that instant runs have made since
    // the run began or was last changed otherwise: a loop found by a later
    // instant run may have begun as early as there. Kept with the revisions
    // of the tape and the table the last instant run left, which tell
    // whether anything else has touched them since.
    struct LoopOrigin {
        Configuration Config;
        uint64_t TapeRevision = 0;
        uint64_t TableRevision = 0;
    };
    std::optional<LoopOrigin> loopOrigin_;
    // The origin for an instant run about to start from `config`; `same`
    // when nothing but instant runs has changed the run since the last.
    Configuration OriginFor(const Configuration& config, bool same) const;
    int64_t instantStepLimit_ = kDefaultStepLimit;
};
