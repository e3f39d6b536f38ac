#pragma once

// A machine's run with the compiled engine, summed up for comparing two
// machines that should do the same, also over alphabets that name their
// blank differently or order their symbols otherwise.
#include "FastEngine.h"
#include "MachineDocument.h"

#include <string>
#include <vector>

struct RunSummary {
    RunEnding Ending = RunEnding::Cancelled;
    int64_t Steps = 0;
    int32_t Head = 0;
    int32_t State = 0;  // where the run ended
    // A symbol's text per cell; "" for an empty cell. A written first symbol
    // of an alphabet without a blank reads as an empty cell but is not one.
    std::vector<std::string> Tape;
};

// The cell's symbol as the comparison sees it.
inline std::string CellSymbol(const TapeAlphabet& alphabet, char code)
{
    const int32_t index = alphabet.IndexOfCode(code);
    return index < 0 || code == '\0' || code == ' ' || (alphabet.HasBlank() && index == alphabet.Blank())
               ? std::string()
               : alphabet.Text(index);
}

// The input (symbols' texts, "" for an empty cell) written from the head's
// cell on; at most a hundred thousand steps, loops detected.
inline RunSummary RunDocument(const MachineDocument& document, const std::vector<std::string>& input, int32_t head)
{
    const TapeAlphabet& alphabet = document.Alphabet();
    std::string codes;
    for (const std::string& s : input)
        codes += s.empty() ? '\0' : alphabet.CodeOfText(s);
    const Program program = CompileProgram(document);
    Configuration config = StartConfiguration(codes, head, head);
    RunOptions options;
    options.MaxSteps = 100000;
    const RunResult result = RunMachine(program, config, options);
    RunSummary s{result.Ending, config.StepCount, config.Head, config.State, {}};
    for (char c : config.Tape)
        s.Tape.push_back(CellSymbol(alphabet, c));
    return s;
}

// Inputs over a document's symbols and the empty cell: every word of up to
// three of them (the empty one too), and the document's own tape from its
// start cell.
inline std::vector<std::vector<std::string>> InputsOf(const MachineDocument& document)
{
    const TapeAlphabet& alphabet = document.Alphabet();
    std::vector<std::string> symbols{std::string()};
    for (int32_t i = 0; i < alphabet.Size(); ++i)
        if (!alphabet.HasBlank() || i != alphabet.Blank())
            symbols.push_back(alphabet.Text(i));
    std::vector<std::vector<std::string>> inputs{{}};
    for (size_t at = 0; at < inputs.size() && inputs.size() < 200; ++at)
        if (inputs[at].size() < 3)
            for (const std::string& s : symbols) {
                auto longer = inputs[at];
                longer.push_back(s);
                inputs.push_back(longer);
            }
    std::vector<std::string> own;
    for (int32_t i = document.StartCell(); i < document.TapeLength(); ++i)
        own.push_back(CellSymbol(alphabet, document.Tape()[static_cast<size_t>(i)]));
    while (!own.empty() && own.back().empty())
        own.pop_back();
    inputs.push_back(own);
    return inputs;
}
