#include "RunHost.h"

const char* RunControlName(RunControlId id)
{
    static constexpr const char* names[kRunControlCount] = {
        "TBNew",     "TBOpen",  "TBSave",  "MNew",   "MOpen",    "MSave",      "TBSaveLenta", "TBRestoreLenta",
        "TBShowLenta", "TBClearLenta", "TBRun", "TBTrace", "TBPause", "TBStop", "TBReturn", "TBSetStart",
        "TBSetPause", "TBRunInstant"};
    const auto i = static_cast<int>(id);
    return i >= 0 && i < kRunControlCount ? names[i] : "";
}
