#include "AlphabetFit.h"

#include "CheckTexts.h"
#include "Command.h"

#include <algorithm>
#include <numeric>

namespace {

std::string Spelled(const TapeAlphabet& a)
{
    return SpelledAlphabet(a.SymbolsText(), a.HasBlank() ? a.Text(a.Blank()) : std::string());
}

bool Identity(const AlphabetFit& fit)
{
    for (size_t k = 0; k < fit.Rows.size(); ++k)
        if (fit.Rows[k] != static_cast<int32_t>(k))
            return false;
    return true;
}

}  // namespace

AlphabetFit FitAlphabet(const TapeAlphabet& exercise, const TapeAlphabet& machine)
{
    AlphabetFit fit;
    if (exercise == machine) {
        fit.Alphabet = exercise;
        fit.Rows.resize(static_cast<size_t>(exercise.Size()));
        std::iota(fit.Rows.begin(), fit.Rows.end(), 0);
        return fit;
    }
    std::vector<std::string> symbols;
    std::vector<int32_t> rows;
    for (int32_t i = 0; i < exercise.Size(); ++i) {
        const std::string& text = exercise.Text(i);
        // The exercise's blank is the empty cell, which every machine has.
        const int32_t row = i == exercise.Blank() ? machine.EmptyIndex() : machine.IndexOfText(text);
        if (row < 0)
            fit.Lacking.push_back(text);
        symbols.push_back(text);
        rows.push_back(row);
    }
    if (!fit.Lacking.empty()) {
        fit.Problem = LacksSymbolsText(fit.Lacking, Spelled(machine));
        return fit;
    }
    for (int32_t j = 0; j < machine.Size(); ++j) {
        if (j == machine.Blank())
            continue;
        const int32_t theirs = exercise.IndexOfText(machine.Text(j));
        if (theirs >= 0 && theirs == exercise.Blank()) {
            // Written, it would read as itself to the machine and as an
            // empty cell to the exercise: no tape means the same to both.
            fit.Problem = BlankNameTakenText(machine.Text(j));
            return fit;
        }
        if (theirs >= 0)
            continue;
        symbols.push_back(machine.Text(j));
        rows.push_back(j);
    }
    // Without a blank an empty cell reads as the first symbol; where that is
    // not what it reads as to the machine, the empty cell gets a name of its own.
    int32_t blank = exercise.Blank();
    const bool nameEmpty = blank < 0 && rows.front() != machine.EmptyIndex();
    if (nameEmpty) {
        std::vector<std::string> names{"_"};
        if (machine.HasBlank())
            names.push_back(machine.Text(machine.Blank()));
        names.insert(names.end(), {"\u25A1", "#", "~", "\u03BB"});
        for (const std::string& name : names)
            if (std::find(symbols.begin(), symbols.end(), name) == symbols.end()) {
                blank = static_cast<int32_t>(symbols.size());
                symbols.push_back(name);
                rows.push_back(machine.EmptyIndex());
                break;
            }
    }
    const auto alphabet = nameEmpty && blank < 0 ? std::nullopt : TapeAlphabet::Make(symbols, blank);
    if (!alphabet) {
        fit.Problem = TooManyTogetherText(TapeAlphabet::kMaxSymbols);
        return fit;
    }
    fit.Alphabet = *alphabet;
    fit.Rows = std::move(rows);
    return fit;
}

CheckProgram FitProgram(const CheckProgram& program, const AlphabetFit& fit)
{
    if (fit.Alphabet == program.Alphabet && Identity(fit))
        return program;
    const TapeAlphabet& machine = program.Alphabet;
    const TapeAlphabet& to = fit.Alphabet;
    // The code each of the machine's symbols is written with in the fit;
    // its blank writes an empty cell.
    std::vector<char> written(static_cast<size_t>(machine.Size()), ' ');
    for (int32_t k = 0; k < to.Size(); ++k)
        if (k != to.Blank() && fit.Rows[static_cast<size_t>(k)] != machine.Blank())
            written[static_cast<size_t>(fit.Rows[static_cast<size_t>(k)])] = to.Code(k);
    CheckProgram out;
    out.StateCount = program.StateCount;
    out.HeadCell = program.HeadCell;
    out.Alphabet = to;
    const auto states = static_cast<size_t>(program.StateCount);
    out.Cells.reserve(static_cast<size_t>(to.Size()) * states);
    for (int32_t k = 0; k < to.Size(); ++k)
        for (size_t state = 0; state < states; ++state) {
            const size_t at = static_cast<size_t>(fit.Rows[static_cast<size_t>(k)]) * states + state;
            const std::string& text = at < program.Cells.size() ? program.Cells[at] : std::string();
            auto command = text.empty() ? std::nullopt : ParseCommand(text, machine);
            if (!command) {
                out.Cells.emplace_back();
                continue;
            }
            if (command->Symbol != ' ') {
                const int32_t symbol = machine.IndexOfCode(command->Symbol);
                command->Symbol = symbol >= 0 ? written[static_cast<size_t>(symbol)] : ' ';
            }
            out.Cells.push_back(CanonicalText(*command, to));
        }
    return out;
}

std::string TapeForMachine(const std::string& exerciseTape, const TapeAlphabet& exercise, const TapeAlphabet& machine)
{
    std::string out(exerciseTape.size(), '\0');
    for (size_t i = 0; i < exerciseTape.size(); ++i) {
        const char code = exerciseTape[i];
        if (!exercise.IsSymbolCode(code))
            continue;
        out[i] = machine.Stored(machine.CodeOfText(exercise.Text(exercise.IndexOfCode(code))));
    }
    return out;
}
