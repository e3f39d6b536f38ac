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
