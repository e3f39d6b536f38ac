/*
 * Sets which commands a new machine allows and chooses where the step count is read from.
 */
#include "DocumentRunHost.h"

#include "MachineState.h"

DocumentRunHost::DocumentRunHost(MachineDocument& document, MessageSink& sink) : sink_(sink), cursor_(document)
{
    Reset();
}

void DocumentRunHost::Reset()
{
    enabled_.fill(false);
    for (auto id : {RunCommand::NewMachine, RunCommand::OpenMachine, RunCommand::SaveMachine, RunCommand::ClearTape,
                    RunCommand::Run, RunCommand::RunInstant, RunCommand::Step, RunCommand::SetStart,
                    RunCommand::SetStopMark})
        enabled_[static_cast<size_t>(id)] = true;
    cursor_.Reset();
}

int64_t DocumentRunHost::Steps(const MachineState& state) const
{
    // The watched counter is not owned: whoever set it must withdraw it through WatchSteps before
    // it goes away.
    return watched_ ? watched_->load() : state.StepCount;
}
