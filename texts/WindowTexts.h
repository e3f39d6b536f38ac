#pragma once

#include <array>
#include <cstdint>
#include <string>

struct MachineState;
struct TapeView;

// The words of the windows' status bars and caption (UTF-8).

// Status panels 0 to 2 of the main window; panel 3 belongs to the run.
std::array<std::string, 3> StatusBarTexts(const MachineState& state);
// Panel 2 for a step count: empty for 0.
std::string StepPanelText(int64_t steps);
// Panels 0 and 1 for any tape's extent, as the memory window shows them too.
std::array<std::string, 2> ExtentTexts(const TapeView& view);
// Panel 3 while a run is open, suspended or not.
const char* RunOpenText();
// The name the caption and the question about changes give a machine that
// has no file yet.
const char* UnnamedMachineText();
// Why a format a diagram's window draws is not written from the machine alone.
const char* DrawnFormatText();
// The headings a new machine's memos begin with, and the memos' names in a
// sentence ("the task ... is cut").
const char* TaskHeadingText();
const char* CommentHeadingText();
const char* MemoNameText(bool task);

enum class AlphabetProblem;
// Why an alphabet was refused, in the words of the alphabet's dialog; the
// culprit is the symbol at fault (UTF-8), where there is one.
std::string AlphabetProblemText(AlphabetProblem problem, const std::string& culprit);
// The question before symbols whose rows hold commands go, with the symbols.
std::string RowsGoQuestion(const std::string& symbols);
// The first line of an exercise check's results: the cases passed, or that
// the machine was not checked at all (its reason is told beside).
std::string CheckSummaryText(const std::string& title, int passed, size_t cases, bool checked);

// What screen readers are told of what the windows show only by colour, a
// frame or an empty cell.
const char* StopMarkDescription();
const char* CheckCasesName();
const char* CheckTapesName();
const char* EmptyCellName();
const char* DiffersDescription();
const char* HeadDescription();
