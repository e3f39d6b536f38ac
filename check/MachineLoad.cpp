#include "MachineLoad.h"

const char* MachineProblemKey(MachineProblem problem)
{
    switch (problem) {
    case MachineProblem::None: return "";
    case MachineProblem::Missing: return "missing";
    case MachineProblem::Unreadable: return "unreadable";
    case MachineProblem::NotMachineFile: return "not_machine_file";
    case MachineProblem::Damaged: return "damaged";
    case MachineProblem::AlphabetDiffers: return "alphabet_differs";
    case MachineProblem::Unsupported: return "unsupported";
    }
    return "";
}
