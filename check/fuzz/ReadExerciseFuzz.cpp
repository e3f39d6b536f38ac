// Any bytes as an exercise file: the reader either gives an exercise whose
// cells all lie on the tape, or an error with a place and a text; it never
// crashes, and it throws nothing of its own.
#include "Exercise.h"
#include "ProgramValues.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

[[noreturn]] void Broken(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

bool OnTape(int32_t cell) { return cell >= 0 && cell < kTapeLength; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ExerciseReading r = ReadExercise(text, "fuzz.toml");
    if (!r.Exercise) {
        if (r.Error.Text.empty())
            Broken("an error without a text");
        return 0;
    }
    const Exercise& ex = *r.Exercise;
    if (ex.Title.empty() || (ex.Cases.empty() && ex.Generators.empty()))
        Broken("an exercise without a title or cases");
    for (const ExerciseCase& c : ex.Cases) {
        if (!OnTape(c.Start) || !OnTape(c.InputAt) || c.InputAt + static_cast<int64_t>(c.Input.size()) > kTapeLength)
            Broken("a case input off the tape");
        if (c.ExpectAt && c.ExpectTape && *c.ExpectAt + static_cast<int64_t>(c.ExpectTape->size()) > kTapeLength)
            Broken("an expected tape off the tape");
        if (c.StepLimit < 1)
            Broken("a step limit below 1");
        if (c.Input.find_first_not_of("01 ") != std::string::npos)
            Broken("a foreign symbol in an input");
    }
    for (const CaseGenerator& g : ex.Generators)
        if (g.MaxLength < g.MinLength || g.InputAt + g.MaxLength > kTapeLength || g.Symbols.empty())
            Broken("a rule whose inputs do not fit");
    return 0;
}
