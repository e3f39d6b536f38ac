#pragma once

// The text report of a class: a line per machine, the first few failing
// cases of each machine in detail, and tapes shown as windows around the
// cells that differ, so a class of dozens of machines reads on one screen.

#include "CaseName.h"
#include "Check.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

// The widest tape a report prints whole; a longer one is shown as windows
// around the cells that differ.
constexpr size_t kWholeTapeWidth = 80;

// The stretches of a comparison a report shows, as offsets [from, end) into
// its tapes: the whole of a short one; of a long one, windows around the
// cells that differ (or around the head when none differ), and how many
// differing cells lie past the last window.
struct TapeWindows {
    std::vector<std::pair<int32_t, int32_t>> Stretches;
    int Unshown = 0;
};
TapeWindows WindowsOf(const CaseResult& result);

// The lines that show a failed case's input and tapes, each after `pad`.
std::string CaseTapeLines(const CaseResult& result, const std::string& pad);

// How many of a machine's cases ended in each way, in the order of Ending.
std::array<int, 4> EndingCounts(const MachineResult& result);

// One line for a machine: verdict, passed of all, failed, and how its runs
// ended ("останов: 5, выход за пределы ленты: 1").
std::string MachineLine(const MachineResult& result);

// The machine's line and at most `failures` of its failing cases in detail,
// with a line for the rest.
std::string MachineBrief(const MachineResult& result, int failures);

// The detail of one failed case, as the full report shows it.
std::string FailedCaseText(const CaseResult& result, const std::string& pad);

// "Машин: 34, зачтено: 30, ..." with the totals of a batch.
std::string TotalsLine(const BatchSummary& summary);
