#pragma once

// What the exercise reader promises of anything it reads: shared by the
// fuzzer, which aborts when a promise breaks, and by a test that holds the
// seeds and the shipped examples to the same promises.
#include "Exercise.h"
#include "ProgramValues.h"

#include <string>

namespace exercise_invariants {

inline bool OnTape(int64_t cell) { return cell >= 0 && cell < kTapeLength; }

// Symbols of the exercise's alphabet by their codes, or ' ' for an empty cell;
// never the blank's own code, which reads as an empty cell.
inline bool OverAlphabet(const std::string& codes, const TapeAlphabet& alphabet)
{
    for (char c : codes)
        if (c != ' ' && (!alphabet.IsSymbolCode(c) || (alphabet.HasBlank() && c == alphabet.BlankCode())))
            return false;
    return true;
}

// nullptr when every promise holds, else the one broken.
inline const char* Broken(const ExerciseReading& r)
{
    if (!r.Exercise)
        return r.Error.Text.empty() ? "an error without a text" : nullptr;
    const Exercise& ex = *r.Exercise;
    if (ex.Title.empty() || (ex.Cases.empty() && ex.Generators.empty()))
        return "an exercise without a title or cases";
    if (ex.Alphabet.Size() < 1 || ex.Alphabet.Size() > TapeAlphabet::kMaxSymbols)
        return "an alphabet of no symbols or too many";
    for (const ExerciseCase& c : ex.Cases) {
        if (!OnTape(c.Start) || !OnTape(c.InputAt) || c.InputAt + static_cast<int64_t>(c.Input.size()) > kTapeLength)
            return "a case input off the tape";
        if (c.ExpectAt && c.ExpectTape && *c.ExpectAt + static_cast<int64_t>(c.ExpectTape->size()) > kTapeLength)
            return "an expected tape off the tape";
        if (c.StepLimit < 1)
            return "a step limit below 1";
        if (!OverAlphabet(c.Input, ex.Alphabet))
            return "a symbol of another alphabet in an input";
        if (c.ExpectTape && !OverAlphabet(*c.ExpectTape, ex.Alphabet))
            return "a symbol of another alphabet in an expected tape";
    }
    for (const CaseGenerator& g : ex.Generators) {
        if (g.MaxLength < g.MinLength || g.InputAt + g.MaxLength > kTapeLength || g.Symbols.empty())
            return "a rule whose inputs do not fit";
        if (!OverAlphabet(g.Symbols, ex.Alphabet))
            return "a rule's symbol of another alphabet";
    }
    return nullptr;
}

}  // namespace exercise_invariants
