#include "CheckTexts.h"

namespace {

std::string Quoted(const std::string& s) { return "«" + s + "»"; }

}  // namespace

std::string SpelledAlphabet(const std::string& symbols, const std::string& blank)
{
    return Quoted(symbols) + (blank.empty() ? std::string() : ", пустой символ " + Quoted(blank));
}

std::string LacksSymbolsText(const std::vector<std::string>& lacking, const std::string& machineAlphabet)
{
    std::string list;
    for (const std::string& s : lacking)
        list += (list.empty() ? "" : ", ") + Quoted(s);
    return "в алфавите машины " + machineAlphabet + " нет " + (lacking.size() == 1 ? "символа" : "символов") +
           " задания " + list;
}

std::string BlankNameTakenText(const std::string& symbol)
{
    return "символ " + Quoted(symbol) + " у машины обычный, а в задании " + Quoted(symbol) + " — пустая клетка";
}

std::string TooManyTogetherText(int32_t most)
{
    return "символов машины вместе с символами задания больше " + std::to_string(most);
}

std::string OwnSymbolLeftText(const std::string& symbol, int32_t cell, int64_t cells)
{
    std::string out = "в клетке " + std::to_string(cell) + " остался символ машины " + Quoted(symbol) +
                      ", которого нет в алфавите задания";
    if (cells > 1)
        out += "; всего таких клеток: " + std::to_string(cells);
    return out;
}

std::string ReferenceLeavesOwnSymbolText(const std::string& reference, const std::string& symbol, int32_t cell,
                                         const std::string& input)
{
    return "эталонная машина " + Quoted(reference) + " на входе " + Quoted(input) + " оставляет в клетке " +
           std::to_string(cell) + " символ " + Quoted(symbol) + ", которого нет в алфавите задания";
}

std::string NotCheckedSummary(const std::string& title, const std::string& why)
{
    return "Задание " + Quoted(title) + ": машина не проверена: " + why;
}
