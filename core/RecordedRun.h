#pragma once

#include "FastEngine.h"
#include "RunRecord.h"

// RunMachine with every step written into a run's record, for the instant
// run: the record can then step back through the run and draw it as the step
// engine's runs. The record goes on from the configuration's step when its
// cursor is there, else it begins anew at the configuration. The record's
// Alphabet names the symbols: it must be the program's (the step engine sets
// the document's), or the record is cleared and, but for a program over
// "0", "1", not written. The record is written on the caller's thread and
// must not be read elsewhere meanwhile.
RunResult RunMachineRecorded(const Program& program, Configuration& config, const RunOptions& options,
                             RunRecord& record);

// StepMachine with its step written into the record, as above.
RunEnding StepMachineRecorded(const Program& program, Configuration& config, RunRecord& record);
