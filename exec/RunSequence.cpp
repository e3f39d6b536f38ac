#include "RunSequence.h"

#include "InstantRun.h"
#include "MachineDocument.h"
#include "MachineState.h"
#include "RunHost.h"
#include "StepEngine.h"

#include <algorithm>
#include <limits>

RunSequence::RunSequence(MachineState& state, StepEngine& engine, RunHost& host)
    : state_(state), engine_(engine), host_(host)
{
}

RunSequence::~RunSequence() = default;

bool RunSequence::OpenContinuousRun()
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

void RunSequence::CloseLoop()
{
    engine_.LeaveLoop();
    host_.SetEnabled(RunCommand::Run, true);
    host_.SetEnabled(RunCommand::RunInstant, true);
    workerActive_ = false;
    instantGoing_ = false;
    stepShown_ = false;
    if (stopPending_) {
        stopPending_ = false;
        if (state_.Running)
            engine_.FinishRun();
    }
    // After a Stop the run goes from running to idle with nothing between.
    engine_.HoldRun(false);
}

bool RunSequence::StartTimedRun()
{
    if (!OpenContinuousRun())
        return false;
    stepShown_ = false;
    try {
        engine_.EnterLoop();
    } catch (...) {
        CloseLoop();
        throw;
    }
    return true;
}

int RunSequence::ContinueRun()
{
    // The order of the worker's half-steps: the step shown goes on after its
    // wait, and the next one is shown.
    if (!workerActive_ || instantGoing_)
        return -1;
    try {
        if (stepShown_ && !engine_.StepAfterWait()) {
            CloseLoop();
            return -1;
        }
        stepShown_ = false;
        if (!engine_.StepBeforeWait()) {
            CloseLoop();
            return -1;
        }
        stepShown_ = true;
    } catch (...) {
        CloseLoop();
        throw;
    }
    return engine_.WaitMilliseconds();
}

Configuration RunSequence::OriginFor(const Configuration& config, bool same) const
{
    if (same && loopOrigin_ && loopOrigin_->Config.StepCount < config.StepCount)
        return loopOrigin_->Config;
    return config;
}

bool RunSequence::PrepareInstant()
{
    const bool goesOn = state_.Running;
    const uint64_t tapeBefore = state_.Document.TapeRevision();
    const uint64_t tableBefore = state_.Document.TableRevision();
    if (!OpenContinuousRun())
        return false;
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
            CloseLoop();
            return false;
        }
        ReleaseJob();
        instant_ = std::make_unique<InstantJob>(CompileInstantProgram(state_.Document),
                                                CaptureConfiguration(state_, engine_));
    } catch (...) {
        CloseLoop();
        throw;
    }
    InstantJob& job = *instant_;
    // The step may have rewritten a cell of the table: the program then
    // differs from the one that made the steps before.
    job.Origin = OriginFor(job.Config, same && state_.Document.TableRevision() == tableBefore);
    // The job's end keeps it again.
    loopOrigin_.reset();
    // The slices record into the job's record; the host reads none meanwhile.
    engine_.AdoptRecord(job.Record);
    job.Result.Ending = RunEnding::Running;
    job.Progress = job.Config.StepCount;
    job.Steps = std::make_unique<InstantSteps>(job.Program, job.Config, job.Origin, instantStepLimit_, &job.Record,
                                               &state_.BreakRequested, &job.Progress);
    job.FollowFrom = job.Config.StepCount + 1;
    instantGoing_ = true;
    host_.WatchSteps(&job.Progress);
    return true;
}

void RunSequence::AbandonInstant()
{
    InstantJob& job = *instant_;
    host_.WatchSteps(nullptr);
    engine_.AdoptRecord(job.Record);
    engine_.LeaveLoop();
    instantGoing_ = false;
}

RunSequence::InstantNext RunSequence::RunInstantSlice(int64_t steps)
{
    // Touches no host and no machine field: only the job, whose end goes to
    // the host with the closing actions.
    InstantJob& job = *instant_;
    try {
        job.Result = job.Steps->RunFor(steps);
        job.Config = job.Steps->Config();
        // The table's check may show a box and change a cell: the step
        // engine makes this step, and the table is compiled again.
        if (job.Steps->NeedsCheckedStep())
            return InstantNext::CheckedStep;
        if (job.Result.Ending == RunEnding::Running)
            return InstantNext::More;
    } catch (...) {
        job.Error = std::current_exception();
    }
    return InstantNext::Finish;
}

bool RunSequence::CheckedStep()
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
            CloseLoop();
            return false;
        }
        job.Program = CompileInstantProgram(state_.Document);
        job.Config = CaptureConfiguration(state_, engine_);
        job.Steps->AfterCheckedStep(job.Program, job.Config, state_.Document.TableRevision() != tableBefore);
        job.Result.Ending = RunEnding::Running;
        job.Progress = job.Config.StepCount;
        job.FollowFrom = job.Config.StepCount + 1;
        engine_.AdoptRecord(job.Record);
    } catch (...) {
        job.Closed = true;
        host_.WatchSteps(nullptr);
        CloseLoop();
        throw;
    }
    return true;
}

void RunSequence::FinishInstant()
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
        CloseLoop();
        throw;
    }
    CloseLoop();
    if (state_.Running && state_.Document.TableRevision() == tableBefore)
        loopOrigin_ = LoopOrigin{job.Steps->Origin(), state_.Document.TapeRevision(), state_.Document.TableRevision()};
}

bool RunSequence::StartInstant() { return PrepareInstant(); }

RunSequence::Slice RunSequence::RunInstantSliceHere(int64_t steps)
{
    if (!instant_ || !instantGoing_)
        return Slice::Done;
    for (;;) {
        switch (RunInstantSlice(steps)) {
        case InstantNext::More:
            return Slice::GoesOn;
        case InstantNext::CheckedStep:
            if (!CheckedStep())
                return Slice::Done;
            break;
        case InstantNext::Finish:
            FinishInstant();
            return Slice::Done;
        }
    }
}

void RunSequence::Step()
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

void RunSequence::Pause()
{
    if (shutDown_)
        return;
    state_.BreakRequested = true;
    host_.SetEnabled(RunCommand::Pause, false);
}

void RunSequence::Stop()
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

void RunSequence::Return()
{
    if (shutDown_ || state_.Running)
        return;
    engine_.ReturnTape();
    host_.SetEnabled(RunCommand::Return, false);
}

void RunSequence::StepBack()
{
    if (shutDown_ || workerActive_ || insideTask_)
        return;
    engine_.StepBack();
}

bool RunSequence::GoToStep(int64_t step)
{
    if (shutDown_ || workerActive_ || insideTask_)
        return false;
    return engine_.GoToStep(step);
}

void RunSequence::SetSpeed(int level)
{
    state_.SpeedLevel = level;
    host_.CheckSpeed(level);
}
