#include "RunHost.h"

const char* RunPhaseName(RunPhase phase)
{
    switch (phase) {
    case RunPhase::Idle: return "Idle";
    case RunPhase::Running: return "Running";
    case RunPhase::Suspended: return "Suspended";
    }
    return "";
}

const char* RunCommandName(RunCommand command)
{
    static constexpr const char* names[kRunCommandCount] = {
        "NewMachine", "OpenMachine", "SaveMachine", "SaveTape", "RestoreTape", "ShowBuffer",
        "ClearTape",  "Run",         "Step",        "Pause",    "Stop",        "Return",
        "SetStart",   "SetStopMark", "RunInstant",  "StepBack"};
    const auto i = static_cast<int>(command);
    return i >= 0 && i < kRunCommandCount ? names[i] : "";
}
