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
    : state_(state), engine_(engine), host_(host), handoff_(waker)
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

bool RunControl::OpenContinuousRun()
{
    if (shutDown_ || workerActive_ || insideTask_)
        return false;
    engine_.HoldRun(true);
    if (!state_.Running)
        engine_.BeginRun();
    host_.SetEnabled(RunCommand::Stop, true);
    host_.SetEnabled(RunCommand::Pause, true);
    host_.SetEnabled(RunCommand::Step, false);
    state_.BreakRequested = false;
    workerActive_ = true;
    host_.SetEnabled(RunCommand::Run, false);
    host_.SetEnabled(RunCommand::RunInstant, false);
    return true;
}

void RunControl::Run()
{
    if (OpenContinuousRun())
        StartWorker();
}

Configuration RunControl::OriginFor(const Configuration& config, bool same) const
{
    if (same && loopOrigin_ && loopOrigin_->Config.StepCount < config.StepCount)
        return loopOrigin_->Config;
    return config;
}

void RunControl::RunInstant()
{
    const bool goesOn = state_.Running;
    const uint64_t tapeBefore = state_.Document.TapeRevision();
    const uint64_t tableBefore = state_.Document.TableRevision();
    if (!OpenContinuousRun())
        return;
    // Nothing but instant runs has touched the run since the last one.
    const bool same = goesOn && loopOrigin_ && loopOrigin_->TapeRevision == tapeBefore
                      && loopOrigin_->TableRevision == tableBefore;

    // The first step goes through the step engine, here: it carries out the
    // pending command as read and moves the table's current cell, whose
    // check may still rewrite or empty the cell being edited, before the
    // table is compiled. A step that ends the loop ends the instant run.
    engine_.EnterLoop();
    try {
        if (!engine_.StepBeforeWait() || !engine_.StepAfterWait()) {
            CloseWorker();
            return;
        }
        JoinWorker();
        instant_ = std::make_unique<InstantJob>(CompileInstantProgram(state_.Document),
                                                CaptureConfiguration(state_, engine_));
    } catch (...) {
        CloseWorker();
        throw;
    }
    InstantJob& job = *instant_;
    // The step may have rewritten a cell of the table: the program then
    // differs from the one that made the steps before.
    job.Origin = OriginFor(job.Config, same && state_.Document.TableRevision() == tableBefore);
    // The job's end keeps it again.
    loopOrigin_.reset();
    // The worker records into the job's record; the window reads none meanwhile.
    engine_.AdoptRecord(job.Record);
    job.Result.Ending = RunEnding::Running;
    job.Progress = job.Config.StepCount;
    job.Steps = std::make_unique<InstantSteps>(job.Program, job.Config, job.Origin, instantStepLimit_, &job.Record,
                                               &state_.BreakRequested, &job.Progress);
    job.FollowFrom = job.Config.StepCount + 1;
    host_.WatchSteps(&job.Progress);
    try {
        StartWorker(true);
    } catch (...) {
        host_.WatchSteps(nullptr);
        engine_.AdoptRecord(job.Record);
        engine_.LeaveLoop();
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
    InstantJob& job = *instant_;
    try {
        for (;;) {
            job.Result = job.Steps->RunFor(std::numeric_limits<int64_t>::max());
            job.Config = job.Steps->Config();
            if (!job.Steps->NeedsCheckedStep())
                break;
            // The table's check may show a box and change a cell: the
            // step engine makes this step, and the table is compiled again.
            if (handoff_.Call([this] { CheckedStep(); }) != Handoff::Result::Done || job.Closed)
                return;
        }
    } catch (...) {
        job.Error = std::current_exception();
    }
    handoff_.Call([this] { FinishInstant(); });
}

void RunControl::CheckedStep()
{
    InstantJob& job = *instant_;
    try {
        host_.FollowSteps(job.Record, job.FollowFrom);
        const uint64_t tableBefore = state_.Document.TableRevision();
        ShowInstantResult(state_, engine_, host_, job.Config, RunResult{.Ending = RunEnding::Running});
        // The step engine records this step itself, then lends the record again.
        engine_.AdoptRecord(job.Record);
        if (!engine_.StepBeforeWait() || !engine_.StepAfterWait()) {
            job.Closed = true;
            host_.WatchSteps(nullptr);
            CloseWorker();
            return;
        }
        job.Program = CompileInstantProgram(state_.Document);
        job.Config = CaptureConfiguration(state_, engine_);
        job.Steps->AfterCheckedStep(job.Program, job.Config, state_.Document.TableRevision() != tableBefore);
        job.Progress = job.Config.StepCount;
        job.FollowFrom = job.Config.StepCount + 1;
        engine_.AdoptRecord(job.Record);
    } catch (...) {
        job.Closed = true;
        host_.WatchSteps(nullptr);
        CloseWorker();
        throw;
    }
}

void RunControl::FinishInstant()
{
    InstantJob& job = *instant_;
    host_.WatchSteps(nullptr);
    const uint64_t tableBefore = state_.Document.TableRevision();
    try {
        if (job.Error)
            std::rethrow_exception(job.Error);
        host_.FollowSteps(job.Record, job.FollowFrom);
        ShowInstantResult(state_, engine_, host_, job.Config, job.Result);
        // The document holds where the steps ended: the record goes with it.
        engine_.AdoptRecord(job.Record);
    } catch (...) {
        CloseWorker();
        throw;
    }
    CloseWorker();
    if (state_.Running && state_.Document.TableRevision() == tableBefore)
        loopOrigin_ = LoopOrigin{job.Steps->Origin(), state_.Document.TapeRevision(), state_.Document.TableRevision()};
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
                    CloseWorker();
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
                CloseWorker();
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
        handoff_.Call([this] { CloseWorker(); });
}

void RunControl::CloseWorker()
{
    engine_.LeaveLoop();
    host_.SetEnabled(RunCommand::Run, true);
    host_.SetEnabled(RunCommand::RunInstant, true);
    workerActive_ = false;
    if (stopPending_) {
        stopPending_ = false;
        if (state_.Running)
            engine_.FinishRun();
    }
    // After a Stop the run goes from running to idle with nothing between.
    engine_.HoldRun(false);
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

void RunControl::Step()
{
    if (shutDown_ || workerActive_ || insideTask_)
        return;
    if (!state_.Running)
        engine_.BeginRun();
    host_.SetEnabled(RunCommand::Pause, false);
    host_.SetEnabled(RunCommand::Stop, true);
    state_.BreakRequested = true;
    engine_.RunSteps();
}

void RunControl::Pause()
{
    if (shutDown_)
        return;
    state_.BreakRequested = true;
    host_.SetEnabled(RunCommand::Pause, false);
}

void RunControl::Stop()
{
    if (shutDown_ || stopPending_)
        return;
    // Stop has nothing to close when no run is open and no worker runs.
    if (!state_.Running && !workerActive_)
        return;
    state_.BreakRequested = true;
    if (workerActive_)
        stopPending_ = true;
    else
        engine_.FinishRun();
}

void RunControl::Return()
{
    if (shutDown_ || state_.Running)
        return;
    engine_.ReturnTape();
    host_.SetEnabled(RunCommand::Return, false);
}

void RunControl::StepBack()
{
    if (shutDown_ || workerActive_ || insideTask_)
        return;
    engine_.StepBack();
}

bool RunControl::GoToStep(int64_t step)
{
    if (shutDown_ || workerActive_ || insideTask_)
        return false;
    return engine_.GoToStep(step);
}

void RunControl::SetSpeed(int level)
{
    state_.SpeedLevel = level;
    host_.CheckSpeed(level);
}

void RunControl::Shutdown()
{
    shutDown_ = true;
    // An instant run's worker looks at this within a millisecond.
    state_.BreakRequested = true;
    handoff_.Abandon();
    JoinWorker();
}
