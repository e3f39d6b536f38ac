#pragma once

// A machine file as the checker loads it, with what is wrong when it does not load.

#include "CaseRunner.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

enum class MachineProblem {
    None,
    Missing,         // nothing by that name
    Unreadable,      // no access, or not a regular file, or too large to be one
    NotMachineFile,  // no machine file's signature
    Damaged,         // a machine file that breaks off or breaks its rules at a byte
};

struct ProgramLoading {
    std::optional<CheckProgram> Program;
    MachineProblem Problem = MachineProblem::None;
    int64_t DamagedAt = -1;  // the byte (from 0) where a damaged file stops reading
};

ProgramLoading LoadProgramWithProblem(const std::filesystem::path& path);

// "missing", "unreadable", "not_machine_file", "damaged"; "" for none.
const char* MachineProblemKey(MachineProblem problem);
