#pragma once

// The text report of a class: a line per machine, the first few failing
// cases of each machine in detail, and tapes shown as windows around the
// cells that differ, so a class of dozens of machines reads on one screen.

#include "Check.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

// Symbols in run-length form: a run of four or more becomes "1×234", shorter
// runs stand as they are; the parts are parted by blanks ("1×234 0 1×12").
// An empty cell shows as "_", an empty string as "пустая лента".
std::string RunLengthText(const std::string& symbols);

// Cuts a UTF-8 text longer than `width` characters in the middle, with "…".
std::string CutMiddle(const std::string& text, size_t width);

// The name of case number `number` (1-based, as `turing-check cases` lists
// it) made by a rule from a reference machine: short, and still telling
// the cases apart ("эталон 17: 1×234 0 1×12 с клетки 300").
std::string GeneratedCaseName(const std::string& input, int32_t inputAt, size_t number);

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
