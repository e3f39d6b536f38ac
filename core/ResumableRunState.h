#pragma once

// What a resumable run holds, for its own file and the one that writes it
// to bytes.

#include "FastEngineLoop.h"
#include "ResumableRun.h"

#include <vector>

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
