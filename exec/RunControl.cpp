#include "RunControl.h"

#include "InstantRun.h"
#include "MachineDocument.h"
#include "RecordedRun.h"
#include "MachineState.h"
#include "RunHost.h"
#include "StepEngine.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <cstring>
#include <stdexcept>
#include <string>

RunControl::RunControl(MachineState& state, StepEngine& engine, RunHost& host, UiWaker& waker)
    : RunSequence(state, engine, host), handoff_(waker)
{
}

RunControl::~RunControl() { Shutdown(); }

size_t RunControl::WorkerStackSize()
{
    // The worker keeps nothing large on its stack. Sanitizer builds get more
    // room for their own bookkeeping in the frames.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr size_t kRequested = 256 * 1024;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    constexpr size_t kRequested = 256 * 1024;
#else
    constexpr size_t kRequested = 4096;
#endif
#else
    constexpr size_t kRequested = 4096;
#endif
    return std::max<size_t>(kRequested, static_cast<size_t>(PTHREAD_STACK_MIN));
}

void RunControl::Run()
{
    if (OpenContinuousRun())
        StartWorker();
}

void RunControl::RunInstant()
{
    if (!PrepareInstant())
        return;
    try {
        StartWorker(true);
    } catch (...) {
        AbandonInstant();
        throw;
    }
}

void RunControl::StartWorker(bool instant)
{
    JoinWorker();
    instantWorker_ = instant;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // Where even this size is refused the thread gets the system's default.
    (void)pthread_attr_setstacksize(&attr, WorkerStackSize());
    const int error = pthread_create(&thread_, &attr, &RunControl::WorkerMain, this);
    pthread_attr_destroy(&attr);
    if (error == 0) {
        threadJoinable_ = true;
        return;
    }
    // No worker: the run stays open and suspended, and the user is told why.
    workerActive_ = false;
    engine_.HoldRun(false);
    host_.SetEnabled(RunCommand::Pause, false);
    host_.SetEnabled(RunCommand::Run, true);
    host_.SetEnabled(RunCommand::RunInstant, true);
    host_.SetEnabled(RunCommand::Step, true);
    throw std::runtime_error(std::string("Не удалось запустить поток выполнения: ") + std::strerror(error));
}

void RunControl::JoinWorker()
{
    // The worker has handed over its closing actions, or has been abandoned:
    // it is about to end and waits for nothing.
    if (threadJoinable_) {
        pthread_join(thread_, nullptr);
        threadJoinable_ = false;
    }
}

void* RunControl::WorkerMain(void* self)
{
    auto* control = static_cast<RunControl*>(self);
    if (control->instantWorker_)
        control->RunInstantWorker();
    else
        control->RunWorker();
    return nullptr;
}

void RunControl::RunInstantWorker()
{
    // Touches no grid, control or machine field: only the job, whose end
    // goes to the UI thread as one task with the closing actions.
    for (;;) {
        const InstantNext next = RunInstantSlice(std::numeric_limits<int64_t>::max());
        if (next != InstantNext::CheckedStep)
            break;
        bool goesOn = false;
        if (handoff_.Call([this, &goesOn] { goesOn = CheckedStep(); }) != Handoff::Result::Done || !goesOn)
            return;
    }
    handoff_.Call([this] { FinishInstant(); });
}

void RunControl::RunWorker()
{
    // A half-step that ends the loop carries the closing actions in the same
    // task: no input comes between FinishRun enabling Run and the worker
    // being done, so a click on Run never meets a worker still running.
    // Where a step has no wait (level 0) the after-half and the next step's
    // before-half go as one task, and such tasks follow one another on the UI
    // thread, one a turn of its event loop, until a step needs a wait or the
    // loop ends: input is still handled between any two steps, and the worker
    // sleeps through it all instead of being woken at every step.
    using Result = Handoff::Result;
    Result result = handoff_.Call([this] { engine_.EnterLoop(); });
    bool shown = false;  // the next step's before-half has run already
    while (result == Result::Done) {
        if (!shown) {
            result = handoff_.Call([this] {
                stepGoesOn_ = engine_.StepBeforeWait();
                if (!stepGoesOn_)
                    CloseLoop();
            });
            if (result != Result::Done || !stepGoesOn_)
                break;
        }
        if (const int ms = engine_.WaitMilliseconds(); ms > 0 && !handoff_.Sleep(ms))
            return;
        result = handoff_.CallWhile([this] {
            nextShown_ = false;
            stepGoesOn_ = engine_.StepAfterWait();
            if (stepGoesOn_ && engine_.WaitMilliseconds() == 0) {
                nextShown_ = true;
                stepGoesOn_ = engine_.StepBeforeWait();
            }
            if (!stepGoesOn_)
                CloseLoop();
            // The step just shown begins its wait: when there is none, its
            // after-half comes at the next turn; otherwise the worker waits.
            return stepGoesOn_ && nextShown_ && engine_.WaitMilliseconds() == 0;
        });
        if (result != Result::Done || !stepGoesOn_)
            break;
        shown = nextShown_;
    }
    // A task that threw has not closed; the worker still gives the controls back.
    if (result == Result::Failed)
        handoff_.Call([this] { CloseLoop(); });
}

void RunControl::RunPending()
{
    if (insideTask_)
        return;
    insideTask_ = true;
    try {
        handoff_.RunPending();
    } catch (...) {
        insideTask_ = false;
        throw;
    }
    insideTask_ = false;
}

void RunControl::Shutdown()
{
    shutDown_ = true;
    // An instant run's worker looks at this within a millisecond.
    state_.BreakRequested = true;
    handoff_.Abandon();
    JoinWorker();
}
