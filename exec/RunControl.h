#pragma once

#include "FastEngine.h"
#include "Handoff.h"
#include "RunRecord.h"
#include "InstantRun.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <pthread.h>

#include <cstdint>

class RunHost;
class StepEngine;
struct MachineState;

// The run commands (Run, Step, Pause, Stop, Return and the rest) and the
// worker of a continuous run. Every command runs on the UI thread. The worker
// runs only the loop and the waits; it hands every half-step and its closing
// actions to the UI thread through the Handoff, and the UI thread never waits
// for it, except when the window closes (Shutdown), by which time the worker
// cannot be waiting for the UI thread any more.
class RunControl {
public:
    RunControl(MachineState& state, StepEngine& engine, RunHost& host, UiWaker& waker);
    ~RunControl();
    RunControl(const RunControl&) = delete;
    RunControl& operator=(const RunControl&) = delete;

    void Run();
    void Step();
    void Pause();
    void Stop();
    void Return();
    // Runs the program to its end, a stop mark, a loop or the step limit on
    // the worker with the compiled engine, showing only the result.
    void RunInstant();
    void StepBack();
    // Takes the machine to a step of the run's record, as Step back or Step would.
    bool GoToStep(int64_t step);
    // The speed level 0..3: no wait, 200, 800 or 1800 ms a step.
    void SetSpeed(int level);

    bool WorkerActive() const { return workerActive_; }
    bool StopPending() const { return stopPending_; }

    const Handoff& WorkerHandoff() const { return handoff_; }

    // The steps an instant run may make before it suspends; each Run of the
    // command makes that many more.
    int64_t InstantStepLimit() const { return instantStepLimit_; }
    void SetInstantStepLimit(int64_t steps) { instantStepLimit_ = steps; }
    // An instant run's worker is computing.
    bool InstantActive() const { return workerActive_ && instantWorker_; }

    // UI thread, when the waker has asked for it: runs the worker's task.
    void RunPending();

    // The window is closing: the worker stops at its next handoff or within
    // its wait, never touches the window again, and is joined. Afterwards the
    // handlers do nothing. Safe to call more than once.
    void Shutdown();

    // The stack size asked for the worker: 4096 bytes, or the system's
    // minimum where it refuses less (PTHREAD_STACK_MIN, 16 KiB on Linux).
    static size_t WorkerStackSize();

private:
    // Run and the instant run open alike: the run begun or taken up, the
    // controls of a continuous run set. False when no run may start now.
    bool OpenContinuousRun();
    void StartWorker(bool instant = false);
    void JoinWorker();
    void RunWorker();
    void RunInstantWorker();
    // UI thread: the step engine makes a step that the table's check meets.
    void CheckedStep();
    // UI thread: the instant run's result shown, then the closing actions.
    void FinishInstant();
    // The way out of the loop and the closing actions, as one UI task.
    void CloseWorker();
    static void* WorkerMain(void* self);

    MachineState& state_;
    StepEngine& engine_;
    RunHost& host_;
    Handoff handoff_;

    // UI thread only.
    bool workerActive_ = false;
    bool stopPending_ = false;
    bool insideTask_ = false;
    bool shutDown_ = false;
    bool threadJoinable_ = false;
    pthread_t thread_{};

    // Written by a UI task, read by the worker after the handoff returned.
    bool stepGoesOn_ = false;
    bool nextShown_ = false;

    // An instant run: set up on the UI thread before the worker starts, the
    // worker's alone while it computes, the UI thread's again in the task the
    // worker hands over at the end.
    struct InstantJob {
        InstantJob(InstantProgram program, const Configuration& config) : Program(std::move(program)), Config(config) {}
        InstantProgram Program;
        Configuration Config;
        // Where a loop's start is looked for from at first.
        Configuration Origin;
        // The steps, for this click's step limit, from Config; the worker's
        // but for a step made on the UI thread.
        std::unique_ptr<InstantSteps> Steps;
        RunResult Result;
        bool Closed = false;    // a step on the UI thread ended the loop and closed the worker
        std::exception_ptr Error;
        std::atomic<int64_t> Progress{0};  // the configuration's step count, for the status bar
        // The run's record while the worker runs: lent by the step engine at
        // the start, given back for a step made on the UI thread and at the end.
        RunRecord Record;
        // The first step of the record that the window has not shown.
        int64_t FollowFrom = 0;
    };
    std::unique_ptr<InstantJob> instant_;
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
    bool instantWorker_ = false;  // the worker started runs the instant job
    int64_t instantStepLimit_ = kDefaultStepLimit;
};
