#pragma once

#include "FastEngine.h"
#include "Handoff.h"
#include "RunSequence.h"

#include <cstdint>
#include <pthread.h>

class RunHost;
class StepEngine;
struct MachineState;

// The run commands of RunSequence with a worker thread for the continuous
// and the instant run. Every command runs on the UI thread. The worker runs
// only the loop and the waits; it hands every half-step and its closing
// actions to the UI thread through the Handoff, and the UI thread never waits
// for it, except when the window closes (Shutdown), by which time the worker
// cannot be waiting for the UI thread any more.
class RunControl : public RunSequence {
public:
    RunControl(MachineState& state, StepEngine& engine, RunHost& host, UiWaker& waker);
    ~RunControl() override;

    void Run();
    // Runs the program to its end, a stop mark, a loop or the step limit on
    // the worker with the compiled engine, showing only the result.
    void RunInstant();

    const Handoff& WorkerHandoff() const { return handoff_; }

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
    void ReleaseJob() override { JoinWorker(); }
    void StartWorker(bool instant = false);
    void JoinWorker();
    void RunWorker();
    void RunInstantWorker();
    static void* WorkerMain(void* self);

    Handoff handoff_;
    bool threadJoinable_ = false;
    pthread_t thread_{};
    bool instantWorker_ = false;  // the worker started runs the instant job

    // Written by a UI task, read by the worker after the handoff returned.
    bool stepGoesOn_ = false;
    bool nextShown_ = false;
};
