#include "MachineLoad.h"

#include "Exercise.h"
#include "MachineFile.h"

#include <sys/stat.h>

ProgramLoading LoadProgramWithProblem(const std::filesystem::path& path)
{
    ProgramLoading out;
    const auto bytes = ReadMachineFileBytes(path);
    if (!bytes) {
        struct stat info {};
        out.Problem = ::stat(path.c_str(), &info) != 0 && errno == ENOENT ? MachineProblem::Missing
                                                                            : MachineProblem::Unreadable;
        return out;
    }
    const auto reading = ReadMachineFile(*bytes);
    if (!reading.File) {
        out.Problem = reading.Failure == ReadFailure::BadSignature ? MachineProblem::NotMachineFile
                                                                    : MachineProblem::Damaged;
        if (out.Problem == MachineProblem::Damaged)
            out.DamagedAt = reading.Offset;
        return out;
    }
    out.Program = ProgramOfFile(*reading.File);
    return out;
}

const char* MachineProblemKey(MachineProblem problem)
{
    switch (problem) {
    case MachineProblem::None: return "";
    case MachineProblem::Missing: return "missing";
    case MachineProblem::Unreadable: return "unreadable";
    case MachineProblem::NotMachineFile: return "not_machine_file";
    case MachineProblem::Damaged: return "damaged";
    }
    return "";
}
