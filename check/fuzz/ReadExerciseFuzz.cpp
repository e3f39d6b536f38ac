// Any bytes as an exercise file: the reader either gives an exercise whose
// cells all lie on the tape and whose tapes hold its own alphabet's symbols,
// or an error with a place and a text; it never crashes, and it throws
// nothing of its own.
#include "ExerciseInvariants.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const char* broken = exercise_invariants::Broken(ReadExercise(text, "fuzz.toml"))) {
        std::fprintf(stderr, "invariant broken: %s\n", broken);
        std::abort();
    }
    return 0;
}
