// The exercise check on the page: the machine as it stands against an
// exercise file's cases, with what the desktop's check window shows of each.
#include "PageMachine.h"

#include "AlphabetFit.h"
#include "Check.h"
#include "Exercise.h"
#include "WindowTexts.h"

#include <emscripten/emscripten.h>

namespace {

std::optional<Exercise> exercise;

// A case's tape, one text per cell, in the case's alphabet (the exercise's
// symbols, then the machine's own); an empty cell empty.
Json CellTexts(const std::string& codes, const TapeAlphabet& alphabet)
{
    Json cells = Json::array();
    for (const char code : codes)
        cells.push_back(alphabet.IsSymbolCode(code) ? alphabet.CellText(code) : std::string());
    return cells;
}

Json Comparison(const TapeComparison& t, const TapeAlphabet& alphabet)
{
    return {{"equal", t.Equal},
            {"from", t.From},
            {"expected", CellTexts(t.Expected, alphabet)},
            {"actual", CellTexts(t.Actual, alphabet)},
            {"differ", t.Differ}};
}

}  // namespace

extern "C" {

// Reads an exercise (its text, UTF-8 TOML) and checks the machine against
// every case. Cases made from a teacher's machine need that machine's file,
// which a page has not got: such an exercise is told as unreadable.
EMSCRIPTEN_KEEPALIVE const char* tm_check(const char* text, const char* source)
{
    ExerciseReading reading = ReadExercise(text, source);
    if (reading.Exercise && !reading.Exercise->Generators.empty()) {
        reading.Exercise.reset();
        reading.Error.Source = source;
        reading.Error.Text = "случаи из эталонной машины не строятся на странице";
    }
    if (!reading.Exercise) {
        exercise.reset();
        Sink().Show(MessageId::ExerciseUnreadable, MessageArgs(reading.Error.ToString()));
        return Answer({{"checked", false}});
    }
    exercise = std::move(reading.Exercise);
    const MachineResult result = CheckProgramCases(*exercise, ProgramOfDocument(Doc()), source, nullptr, {}, true);
    Json cases = Json::array();
    for (const CaseResult& c : result.Cases) {
        cases.push_back({{"name", c.Name},
                         {"index", c.Index},
                         {"passed", c.Passed},
                         {"ending", EndingText(c)},
                         {"steps", c.Steps},
                         {"head", c.Head},
                         {"input", CellTexts(c.Input, c.Alphabet)},
                         {"inputFrom", c.InputFrom},
                         {"tape", Comparison(c.Tape, c.Alphabet)},
                         {"tapeChecked", c.TapeChecked},
                         {"expectHead", c.ExpectHead ? Json(*c.ExpectHead) : Json()},
                         {"reasons", c.Reasons}});
    }
    // A machine the check refuses (its alphabet, say) has no cases: the reason instead.
    return Answer({{"checked", true},
                   {"refused", result.Damaged},
                   {"problem", result.Problem},
                   {"title", exercise->Title},
                   {"summary", CheckSummaryText(exercise->Title.empty() ? source : exercise->Title, result.Passed,
                                                exercise->Cases.size(), !result.Damaged)},
                   {"statement", exercise->Statement},
                   {"passed", result.Passed},
                   {"failed", result.Failed},
                   {"cases", std::move(cases)}});
}

// A case's input on the main tape, its start cell the case's: one edit.
EMSCRIPTEN_KEEPALIVE const char* tm_load_case(int index, const char* action)
{
    if (exercise && index >= 0 && static_cast<size_t>(index) < exercise->Cases.size()) {
        const ExerciseCase& c = exercise->Cases[static_cast<size_t>(index)];
        MachineDocument& d = Doc();
        std::string tape(static_cast<size_t>(d.TapeLength()), '\0');
        // The case's symbols in the machine's own codes.
        const std::string input = TapeForMachine(c.Input, exercise->Alphabet, d.Alphabet());
        for (size_t i = 0; i < input.size(); ++i) {
            const size_t at = static_cast<size_t>(c.InputAt) + i;
            if (at < tape.size() && input[i] != '\0')
                tape[at] = input[i];
        }
        d.SetTape(tape);
        d.SetStartCell(c.Start);
        d.Commit(action);
    }
    return Answer();
}

}  // extern "C"
