#pragma once

#include "Handoff.h"

#include <pthread.h>

#include <cstdint>

class RunHost;
class StepEngine;
struct MachineState;

// The run commands of the main window and the worker of a continuous run.
// Every handler runs on the UI thread. The worker runs only the loop and the
// waits; it hands every half-step and its closing actions to the UI thread
// through the Handoff, and the UI thread never waits for it, except when the
// window closes (Shutdown), by which time the worker cannot be waiting for
// the UI thread any more.
class RunControl {
public:
    RunControl(MachineState& state, StepEngine& engine, RunHost& host, UiWaker& waker);
    ~RunControl();
    RunControl(const RunControl&) = delete;
    RunControl& operator=(const RunControl&) = delete;

    void TBRunClick();
    void TBTraceClick();
    void TBPauseClick();
    void TBStopClick();
    void TBReturnClick();
    void TBStepBackClick();
    // Takes the machine to a step of the run's record, as Step back or Step would.
    bool GoToStep(int64_t step);
    void MFastClick() { SetSpeed(0); }
    void MSeveralClick() { SetSpeed(1); }
    void MSlowClick() { SetSpeed(2); }
    void MSlowlessClick() { SetSpeed(3); }

    bool WorkerActive() const { return workerActive_; }
    bool StopPending() const { return stopPending_; }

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
    void SetSpeed(int level);
    void StartWorker();
    void JoinWorker();
    void RunWorker();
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
};
