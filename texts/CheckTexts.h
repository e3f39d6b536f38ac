#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The words of the check against an exercise about alphabets, shared by
// turing-check, the window's check and the page's (UTF-8).

// «a b _», пустой символ «_»: an alphabet as a reason names it.
std::string SpelledAlphabet(const std::string& symbols, const std::string& blank);
// A machine without some of the exercise's symbols.
std::string LacksSymbolsText(const std::vector<std::string>& lacking, const std::string& machineAlphabet);
// A machine whose ordinary symbol has the name of the exercise's empty cell.
std::string BlankNameTakenText(const std::string& symbol);
// A machine whose symbols and the exercise's are more than one alphabet holds.
std::string TooManyTogetherText(int32_t most);
// A case whose tape keeps a symbol of the machine's own (cells from 1).
std::string OwnSymbolLeftText(const std::string& symbol, int32_t cell, int64_t cells);
// A reference machine that leaves a symbol of its own on the tape.
std::string ReferenceLeavesOwnSymbolText(const std::string& reference, const std::string& symbol, int32_t cell,
                                         const std::string& input);
// The check window's line for a machine that was not checked.
std::string NotCheckedSummary(const std::string& title, const std::string& why);

// The words of a class's reports (turing-check and its files).

// What the machines of one group of copies are the same up to.
const char* SameUpToText();
// The gradebook's «результат» of a machine that was not checked; the header
// of its column of reasons.
const char* NotCheckedVerdict();
const char* ReasonColumnTitle();
// After the reason a report file was not written, when it was being written
// where it stands and is left cut.
const char* ReportCutText();
// The totals' count of machines not checked for another reason than a file
// that does not read: ", не проверено: 3".
std::string NotCheckedCountText(int count);

// Gradescope: which machine of a submission was graded, and why (files as
// shown). Each of the others with its counts or why it was not checked.
std::string GradedNamedText(const std::string& file);
std::string NamedMissingText(const std::string& name);
std::string GradedOnlyText(const std::string& file);
std::string GradedBestText(int machines, const std::string& file);
std::string OtherMachineText(const std::string& file, int passed, int cases);
std::string OtherUncheckedText(const std::string& file, const std::string& why);
std::string NotGradedText(const std::vector<std::string>& others);

// lint: a [[generate]] rule that compares the cells, the head or the period
// where no written case does; the number of the rule's cases it concerns.
std::string StricterCellsText(int cases);
std::string StricterHeadText(int cases);
std::string StricterPeriodText(int cases);
// The case list: a rule's expected written part, wherever it stands.
const char* ReferenceWrittenPartText();
