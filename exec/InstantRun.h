#pragma once

#include "FastEngine.h"

class RunHost;
class StepEngine;
struct MachineState;

// Where the compiled engine meets the window's run: the configuration of an
// open run taken from the grids, and a compiled run's end shown on them as a
// run at full speed would have left them.

// The configuration of an open run that has made at least one step, with the
// command it has pending.
Configuration CaptureConfiguration(const MachineState& state, const StepEngine& engine);

// Writes the configuration back: the tape cells that changed, the head, the
// cell shown last as the table's current cell, the run's fields, the status
// bar, and the pending command for the next step. Then, as the ending asks,
// shows its messages and closes the run (tape end, no command, no cell to
// show) or tells of the loop or the step limit; after a stop mark or a
// cancel the run stays suspended without a word.
void ShowInstantResult(MachineState& state, StepEngine& engine, RunHost& host, const Configuration& config,
                       const RunResult& result);
