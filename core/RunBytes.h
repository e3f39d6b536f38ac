#pragma once

// The run's pieces as bytes, for a worker that shares no memory with the
// code that hands it the run: the compiled program, a configuration, a
// resumable run's state and a run's record. Each buffer opens with a tag, a
// version and its kind, and holds its numbers little-endian. Reading checks
// every field against the bounds its use needs and refuses (nothing, or
// false) a buffer that is cut, too long, of another kind or version, or
// holds what no run writes; it never trusts a count or an index it has not
// checked.

#include "FastEngine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class ResumableRun;
class RunRecord;

std::vector<uint8_t> ProgramBytes(const Program& program);
// Refuses, besides damage, a program whose compiled table would pass 256 MiB.
std::optional<Program> ProgramFromBytes(std::span<const uint8_t> bytes);

std::vector<uint8_t> ConfigurationBytes(const Configuration& config);
std::optional<Configuration> ConfigurationFromBytes(std::span<const uint8_t> bytes);

// A run's state between two calls: its configuration, its options (the step
// limit, whether it looks for loops) and the loop search. Neither the program
// nor the record: the reader gives them, the program the one the run was
// made with, and the record (or none) one that stands at the configuration's
// step, or it begins anew there.
std::vector<uint8_t> RunStateBytes(const ResumableRun& run);
std::unique_ptr<ResumableRun> RunFromBytes(std::span<const uint8_t> bytes, const Program& program,
                                           RunRecord* record = nullptr);

// Every step the record keeps, its cursor and the write that met the tape's
// end. The reader's record keeps its own Alphabet, which must have the codes
// and the blank the record was written with; refused, the record is empty.
std::vector<uint8_t> RecordBytes(const RunRecord& record);
bool RecordFromBytes(std::span<const uint8_t> bytes, RunRecord& record);
