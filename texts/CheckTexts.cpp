/*
 * Composes the Russian sentences and parts of sentences, in UTF-8, that tell how a machine fared
 * against an exercise or why it was not checked or graded. The functions share no state: names and
 * counts come in as arguments, Quoted puts names between « and », and a new string goes out, while
 * a wording without arguments is a pointer to a literal. Some results fit into others:
 * SpelledAlphabet's reads on inside LacksSymbolsText, and entries from OtherMachineText and
 * OtherUncheckedText make up NotGradedText's list. Texts beginning with a comma or semicolon
 * continue a line the caller has started.
 */
#include "CheckTexts.h"

namespace {

std::string Quoted(const std::string& s) { return "«" + s + "»"; }

}  // namespace

std::string SpelledAlphabet(const std::string& symbols, const std::string& blank)
{
    // An empty blank drops the whole parenthesis: "ab" with "" gives «ab», and with "_" gives «ab»
    // (пустой символ «_»).
    return Quoted(symbols) + (blank.empty() ? std::string() : " (пустой символ " + Quoted(blank) + ")");
}

std::string LacksSymbolsText(const std::vector<std::string>& lacking, const std::string& machineAlphabet)
{
    std::string list;
    // The comma goes before a symbol once the list holds something, so {"a", "b"} gives «a», «b»
    // with none at either end.
    for (const std::string& s : lacking)
        list += (list.empty() ? "" : ", ") + Quoted(s);
    // The noun agrees with the count, "символа" for one and "символов" otherwise. machineAlphabet
    // goes in without quotes, so it has to come already spelled, and lacking needs at least one
    // symbol for the phrase to have an ending.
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
    // The total includes the cell already named, so it is told only from two up: cell 5 with cells
    // 3 ends in "; всего таких клеток: 3".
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

const char* SameUpToText()
{
    return "с точностью до номеров состояний и порядка символов; недостижимые состояния и символы, которых не читает "
           "и не пишет ни одна команда, не в счёт";
}

const char* NotCheckedVerdict() { return "не проверено"; }
const char* ReportCutText() { return ", файл записан не полностью и испорчен"; }
const char* ReasonColumnTitle() { return "причина"; }
std::string NotCheckedCountText(int count) { return ", не проверено: " + std::to_string(count); }

std::string GradedNamedText(const std::string& file)
{
    return "Оценена машина " + Quoted(file) + ": её файл назван в настройке автопроверки.";
}

std::string NamedMissingText(const std::string& name)
{
    return "В работе нет файла " + Quoted(name) + ", названного в настройке автопроверки.";
}

std::string GradedOnlyText(const std::string& file) { return "Оценена машина " + Quoted(file) + "."; }

std::string GradedBestText(int machines, const std::string& file)
{
    return "В работе машин: " + std::to_string(machines) + "; оценена одна, лучшая: " + Quoted(file) + ".";
}

std::string OtherMachineText(const std::string& file, int passed, int cases)
{
    return Quoted(file) + " (пройдено " + std::to_string(passed) + " из " + std::to_string(cases) + ")";
}

std::string OtherUncheckedText(const std::string& file, const std::string& why)
{
    return Quoted(file) + " (не проверена: " + why + ")";
}

std::string NotGradedText(const std::vector<std::string>& others)
{
    // Entries go in as they stand, since they carry their own quotes and counts; quoting here
    // would double the «». The caller needs at least one entry, or nothing would stand between the
    // colon and the full stop.
    std::string list;
    for (const std::string& o : others)
        list += (list.empty() ? "" : ", ") + o;
    return "Не оценены: " + list + ".";
}

std::string StricterCellsText(int cases)
{
    // The count comes last, after a colon, here and in the two texts below, so no Russian noun has
    // to agree with it and one wording serves 1, 2 or 5 cases.
    return "правило сравнивает ленту по клеткам (compare_cells = true), а случаи [[case]] принимают записанную часть "
           "ленты где угодно (expect без expect_at): машина, записавшая ответ в другом месте, проходит их, а случаев "
           "этого правила не пройдёт: " + std::to_string(cases);
}

std::string StricterHeadText(int cases)
{
    return "правило сравнивает клетку каретки (compare_head = true), а ни один случай [[case]] её не проверяет "
           "(head): машина, остановившая каретку в другой клетке, проходит их, а случаев этого правила не пройдёт: " +
           std::to_string(cases);
}

std::string StricterPeriodText(int cases)
{
    return "правило сравнивает период зацикливания (compare_period = true), а ни один случай [[case]] с ending = "
           "\"loop\" его не проверяет (period): машина с другим периодом цикла проходит их, а случаев этого правила не "
           "пройдёт: " + std::to_string(cases);
}

const char* ReferenceWrittenPartText() { return "; записанная часть ленты, как у эталона: "; }
