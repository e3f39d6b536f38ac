#pragma once

// What a resumable run holds, for its own file and the one that writes it
// to bytes.

#include "FastEngineLoop.h"
#include "ResumableRun.h"

#include <vector>

// The compiled table's layout, which the loop's hook indexes by and the
// bytes of a run are checked against: a friend of the program, as every
// FastLoop is.
struct ProgramLayout {};
template <>
class FastLoop<ProgramLayout> {
public:
    static uint32_t EntriesPerState(const Program& program) { return program.stride_; }
    static size_t Entries(const Program& program) { return program.entries_.size(); }
    // An entry a run can stand at between two steps: one with a command.
    static bool HoldsCommand(const Program& program, uint32_t entry)
    {
        if (entry >= program.entries_.size())
            return false;
        const uint8_t kind = program.entries_[entry].Kind;
        return kind == Program::Go || kind == Program::Marked;
    }
};

struct ResumableRun::State {
    State(const ::Program& program, const Configuration& start) : Program(program), Config(start) {}
    const ::Program& Program;
    Configuration Config;
    RunOptions Options;  // without the origin, which the loop's state holds
    fast_engine::LoopState Loop;
    // The record the steps go into, or none.
    RunRecord* Record = nullptr;
    // The record's hook: a chunk's words written straight (Chunked), or a
    // step at a time; its tables per entry of the compiled program.
    bool Chunked = false;
    std::vector<uint32_t> Words;
    std::vector<uint8_t> Moves;
    std::vector<int32_t> States;
    std::vector<uint8_t> Codes;
};
