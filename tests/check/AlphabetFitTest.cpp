// The exercise's alphabet against the machine's: which machines are checked,
// over what tapes, and machines from other tools' files checked as the
// window's own.
#include "AlphabetFit.h"
#include "Check.h"
#include "Command.h"

#include "ForeignFormat.h"
#include "MachineDocument.h"
#include "MachineFile.h"
#include "MachineFileBridge.h"
#include "MachineMapping.h"
#include "ProgramValues.h"
#include "RecordingSink.h"
#include "Report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <random>

#include <unistd.h>

namespace {

const std::string kExamples = TM_EXAMPLES_DIR;

TapeAlphabet Alphabet(const char* symbols, const char* blank = "")
{
    const auto a = TapeAlphabet::FromText(symbols, blank);
    if (!a)
        throw std::invalid_argument(symbols);
    return *a;
}

// A one-state program over an alphabet: cells[symbol text] = command text.
CheckProgram Program(const TapeAlphabet& a, const std::vector<std::pair<std::string, std::string>>& cells,
                     int32_t states = 2)
{
    CheckProgram p;
    p.StateCount = states;
    p.Alphabet = a;
    p.Cells.assign(static_cast<size_t>(a.Size() * states), std::string());
    for (const auto& [symbol, text] : cells)
        p.Cells[static_cast<size_t>(a.IndexOfText(symbol) * states + 1)] = text;
    return p;
}

std::string Joined(const std::vector<std::string>& v)
{
    std::string out;
    for (const auto& s : v)
        out += (out.empty() ? "" : " ") + s;
    return out;
}

Exercise ExerciseOf(const std::string& toml)
{
    const ExerciseReading r = ReadExercise(toml, "t.toml");
    if (!r.Exercise)
        throw std::runtime_error(r.Error.ToString());
    return *r.Exercise;
}

TEST(AlphabetFit, WhichMachinesAreCheckedAndOverWhatSymbols)
{
    struct Row {
        const char* what;
        TapeAlphabet exercise;
        TapeAlphabet machine;
        const char* lacking;   // empty when it fits
        const char* problem;   // a part of the reason; empty when it fits
        const char* symbols;   // of the fit, when it fits
        const char* blank;     // of the fit
    };
    const Row table[] = {
        {"the same", Alphabet("a b _", "_"), Alphabet("a b _", "_"), "", "", "a b _", "_"},
        {"JFLAP's increment", TapeAlphabet(), Alphabet("□ 0 1", "□"), "", "", "0 1 _", "_"},
        {"turingmachine.io's", TapeAlphabet(), Alphabet("□ 1 0", "□"), "", "", "0 1 _", "_"},
        {"Morphett's, whose blank is the exercise's name of an empty cell", TapeAlphabet(), Alphabet("_ 0 1", "_"), "",
         "", "0 1 _", "_"},
        {"Morphett's over letters", Alphabet("a b _", "_"), Alphabet("_ a b", "_"), "", "", "a b _", "_"},
        {"another name of the blank", Alphabet("a b _", "_"), Alphabet("□ a b", "□"), "", "", "a b _", "_"},
        {"a marker of its own", Alphabet("a b _", "_"), Alphabet("_ X b a", "_"), "", "", "a b _ X", "_"},
        {"markers beyond ASCII beside letters beyond it", Alphabet("α β _", "_"), Alphabet("✗ β _ α", "_"), "", "",
         "α β _ ✗", "_"},
        {"the first symbol read for an empty cell by both", TapeAlphabet(), Alphabet("0 1 x"), "", "", "0 1 x", ""},
        {"another first symbol: the empty cell gets a name", TapeAlphabet(), Alphabet("1 0"), "", "", "0 1 _", "_"},
        {"a name taken: the next", Alphabet("0 1 _"), Alphabet("□ 0 1 _", "□"), "", "", "0 1 _ □", "□"},
        {"an exercise's symbol the machine's blank", TapeAlphabet(), Alphabet("0 1", "0"), "", "", "0 1", ""},
        {"no blank in the machine", Alphabet("a b _", "_"), Alphabet("a b"), "", "", "a b _", "_"},
        {"lacks letters", Alphabet("a b _", "_"), TapeAlphabet(), "a b", "в алфавите машины «0 1» нет символов задания «a», «b»",
         "", ""},
        {"lacks one", Alphabet("a b _ Д Н", "_"), Alphabet("_ a b Д", "_"), "Н",
         "в алфавите машины «_ a b Д» (пустой символ «_») нет символа задания «Н»", "", ""},
        {"the exercise's empty cell written as a symbol", Alphabet("a b _", "_"), Alphabet("a b _"), "",
         "символ «_» у машины обычный, а в задании «_» — пустая клетка", "", ""},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        const AlphabetFit fit = FitAlphabet(row.exercise, row.machine);
        EXPECT_EQ(Joined(fit.Lacking), row.lacking);
        EXPECT_NE(fit.Problem.find(row.problem), std::string::npos) << fit.Problem;
        EXPECT_EQ(fit.Fits(), std::string(row.problem).empty()) << fit.Problem;
        if (!fit.Fits())
            continue;
        EXPECT_EQ(fit.Alphabet.SymbolsText(), row.symbols);
        EXPECT_EQ(fit.Alphabet.HasBlank() ? fit.Alphabet.Text(fit.Alphabet.Blank()) : "", row.blank);
        // The exercise's codes stay: its tapes need no translation.
        for (int32_t i = 0; i < row.exercise.Size(); ++i)
            EXPECT_EQ(fit.Alphabet.Code(i), row.exercise.Code(i)) << i;
        // Each symbol reads as the machine's of the same name (or its blank),
        // an empty cell as the machine's empty cell.
        ASSERT_EQ(fit.Rows.size(), static_cast<size_t>(fit.Alphabet.Size()));
        for (int32_t k = 0; k < fit.Alphabet.Size(); ++k) {
            const int32_t theirs = fit.Rows[static_cast<size_t>(k)];
            if (k == fit.Alphabet.Blank()) {
                EXPECT_EQ(theirs, row.machine.EmptyIndex()) << k;
            } else if (theirs != row.machine.Blank()) {
                EXPECT_EQ(row.machine.Text(theirs), fit.Alphabet.Text(k)) << k;
            }
        }
        EXPECT_EQ(fit.Rows[static_cast<size_t>(fit.Alphabet.EmptyIndex())], row.machine.EmptyIndex());
    }
}

// A case's input typed onto the machine's own tape: the same symbols in the
// machine's codes, an empty cell empty whatever each names its blank with.
TEST(AlphabetFit, ACasesInputGoesOntoTheMachinesTapeAsItsSymbols)
{
    const TapeAlphabet exercise = Alphabet("α β _", "_");
    const TapeAlphabet machine = Alphabet("□ ✗ β α", "□");
    std::string input;
    for (const char* s : {"α", "", "β", "α"})
        input += *s ? exercise.CodeOfText(s) : ' ';
    const std::string tape = TapeForMachine(input, exercise, machine);
    ASSERT_EQ(tape.size(), 4u);
    EXPECT_EQ(machine.CellText(tape[0]), "α");
    EXPECT_EQ(tape[1], '\0');
    EXPECT_EQ(machine.CellText(tape[2]), "β");
    EXPECT_EQ(tape[3], tape[0]);
    EXPECT_NE(tape[0], input[0]);  // α has a code of its own in each
    // An exercise's symbol that is the machine's blank leaves the cell empty.
    EXPECT_EQ(TapeForMachine("01", TapeAlphabet(), Alphabet("0 1", "0")), std::string("\0" "1", 2));
}

// The machine may have a hundred symbols, and the exercise's empty cell
// then needs a place more than an alphabet holds.
TEST(AlphabetFit, TooManySymbolsTogetherAreTold)
{
    std::vector<std::string> symbols{"a", "b"};
    for (char32_t cp = 0x4E00; symbols.size() < static_cast<size_t>(TapeAlphabet::kMaxSymbols); ++cp)
        symbols.push_back({static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                           static_cast<char>(0x80 | (cp & 0x3F))});
    const auto full = TapeAlphabet::Make(symbols);
    ASSERT_TRUE(full);
    const AlphabetFit fit = FitAlphabet(Alphabet("a b _", "_"), *full);
    EXPECT_FALSE(fit.Fits());
    EXPECT_EQ(fit.Problem, "символов машины вместе с символами задания больше 100");
    // With a blank of its own the machine's empty cell is the exercise's.
    const auto withBlank = TapeAlphabet::Make(symbols, 2);
    ASSERT_TRUE(withBlank);
    EXPECT_TRUE(FitAlphabet(Alphabet("a b _", "_"), *withBlank).Fits());
}

// Random machines over random alphabets: the machine fitted to an exercise
// runs as the machine itself does on the same input typed onto its own
// tape, step for step, cell for cell (a symbol by its text, an empty cell
// empty whatever names the blank).
TEST(AlphabetFit, AFittedMachineRunsAsTheMachineItself)
{
    const std::vector<std::string> pool{"a", "b", "0", "1", "α", "β", "Д", "Н", "x", "✗", "#", "λ"};
    std::mt19937 random(2027);
    const auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    int checked = 0;
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::string> shuffled = pool;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        // The exercise: one to four symbols and maybe a blank among them.
        const size_t count = 1 + pick(4);
        std::vector<std::string> ours(shuffled.begin(), shuffled.begin() + static_cast<std::ptrdiff_t>(count));
        const int32_t ourBlank = count > 1 && pick(2) ? static_cast<int32_t>(pick(count)) : -1;
        // The machine: the exercise's written symbols, markers of its own
        // and maybe a blank by another name, in an order of its own.
        std::vector<std::string> theirs;
        for (size_t i = 0; i < count; ++i)
            if (static_cast<int32_t>(i) != ourBlank)
                theirs.push_back(ours[i]);
        for (size_t i = count, extra = pick(3); extra > 0 && i + 1 < shuffled.size(); ++i, --extra)
            theirs.push_back(shuffled[i]);
        std::shuffle(theirs.begin(), theirs.end(), random);
        int32_t theirBlank = -1;
        if (pick(3) > 0) {
            theirs.insert(theirs.begin() + static_cast<std::ptrdiff_t>(pick(theirs.size() + 1)), shuffled.back());
            theirBlank = static_cast<int32_t>(std::find(theirs.begin(), theirs.end(), shuffled.back()) - theirs.begin());
        }
        const auto exercise = TapeAlphabet::Make(ours, ourBlank);
        const auto machine = TapeAlphabet::Make(theirs, theirBlank);
        ASSERT_TRUE(exercise && machine);
        const AlphabetFit fit = FitAlphabet(*exercise, *machine);
        ASSERT_TRUE(fit.Fits()) << fit.Problem;

        CheckProgram program;
        program.StateCount = 4;
        program.Alphabet = *machine;
        for (int32_t cell = 0; cell < machine->Size() * program.StateCount; ++cell) {
            if (pick(5) == 0) {
                program.Cells.emplace_back();
                continue;
            }
            Command c;
            c.Symbol = pick(4) == 0 ? ' ' : machine->Code(static_cast<int32_t>(pick(static_cast<size_t>(machine->Size()))));
            c.Move = "<>!"[pick(3)];
            c.NextState = static_cast<int32_t>(pick(4));
            program.Cells.push_back(CanonicalText(c, *machine));
        }
        Exercise ex;
        ex.Alphabet = *exercise;
        auto fitted = MakeExerciseRunner(ex, program);
        auto itself = MakeCaseRunner(program);
        for (int input = 0; input < 5; ++input) {
            std::string codes;
            for (size_t i = pick(7); i > 0; --i) {
                const auto k = static_cast<int32_t>(pick(static_cast<size_t>(exercise->Size()) + 1));
                codes += k == exercise->Size() || k == exercise->Blank() ? ' ' : exercise->Code(k);
            }
            RunRequest ask{EmptyTape(), 9, 2000};
            ask.Tape.replace(9, codes.size(), codes);
            RunRequest own = ask;
            const std::string typed = TapeForMachine(codes, *exercise, *machine);
            for (size_t i = 0; i < typed.size(); ++i)
                own.Tape[9 + i] = typed[i] == '\0' ? ' ' : typed[i];
            const RunOutcome a = fitted->Run(ask);
            const RunOutcome b = itself->Run(own);
            EXPECT_EQ(a.End, b.End);
            EXPECT_EQ(a.Steps, b.Steps);
            EXPECT_EQ(a.Head, b.Head);
            for (int32_t cell = 0; cell < kTapeLength; ++cell)
                ASSERT_EQ(fitted->Alphabet().CellText(a.Tape[static_cast<size_t>(cell)]),
                          machine->CellText(b.Tape[static_cast<size_t>(cell)]))
                    << "cell " << cell + 1 << " of " << fit.Alphabet.SymbolsText() << " from " << machine->SymbolsText();
            ++checked;
        }
    }
    EXPECT_EQ(checked, 2000);
}

// Every example model through every format the window exports to, read back
// as the checker reads a class's files: it passes as many cases of its
// exercise as the model itself. A machine over "0" and "1" without a blank is
// among them: there an empty cell and a written 0 are one thing, and the
// other tool's blank must not be what a written 0 becomes.
TEST(AlphabetFit, TheWindowsExportsOfTheModelsPassTheirExercises)
{
    const auto dir = std::filesystem::temp_directory_path() / ("alphabet-fit-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    int models = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kExamples)) {
        if (entry.path().extension() != ".vx0")
            continue;
        // Each model beside its exercise: "increment-model.vx0", "increment.toml".
        const std::string file = entry.path().filename().string();
        std::string name = entry.path().stem().string();
        ASSERT_TRUE(name.ends_with("-model")) << file << " has no exercise";
        name.resize(name.size() - 6);
        ++models;
        const auto exercise = LoadExercise(entry.path().parent_path() / (name + ".toml"));
        ASSERT_TRUE(exercise.Exercise) << exercise.Error.ToString();
        const ProgramFileReading model = ReadProgramFile(entry.path());
        ASSERT_TRUE(model.Program) << model.Problem;
        const MachineResult own = CheckProgramCases(*exercise.Exercise, *model.Program, file);
        EXPECT_EQ(own.Passed, static_cast<int>(exercise.Exercise->Cases.size())) << file;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto read = ReadMachineFile(bytes);
        ASSERT_TRUE(read.File) << name;
        MachineDocument document;
        RecordingSink sink;
        LoadMachineDocument(*read.File, document, sink);
        const ForeignMachine foreign = ForeignOfDocument(document);
        for (const ForeignFormat* format : ForeignFormats()) {
#ifdef __EMSCRIPTEN__
            // The page's build reads and writes morphett.info's rules alone.
            if (format->Id() != "morphett")
                continue;
#endif
            SCOPED_TRACE(name + " as " + format->Name());
            const ForeignWriting written = format->Write(foreign);
            ASSERT_TRUE(written.Ok()) << written.Error;
            const auto path = dir / (name + "." + format->Extension());
            std::ofstream(path, std::ios::binary) << written.Bytes;
            const ProgramFileReading reading = ReadProgramFile(path);
            ASSERT_TRUE(reading.Program) << reading.Problem;
            const MachineResult result = CheckProgramCases(*exercise.Exercise, *reading.Program, path.string());
            EXPECT_FALSE(result.Damaged) << result.Problem;
            EXPECT_EQ(result.Passed, own.Passed);
            EXPECT_EQ(result.Failed, own.Failed);
        }
    }
    EXPECT_GE(models, 7);
    std::filesystem::remove_all(dir);
}

// A marker left where the exercise wants its own symbol fails the case,
// which names the cell; one taken back passes.
TEST(AlphabetFit, AMarkerLeftOnTheTapeFailsTheCaseAndNamesItsCell)
{
    const Exercise ex = ExerciseOf("title = \"t\"\nalphabet = \"α β _\"\nblank = \"_\"\n"
                                   "[[case]]\ntape = \"αβα\"\nexpect = \"βββ\"\n");
    const TapeAlphabet own = Alphabet("_ ✗ β α", "_");
    // Q1 crosses each α off going right, Q2 makes the crosses β going back.
    CheckProgram crosses = Program(own, {{"α", "✗>1"}, {"β", "β>1"}, {"_", "_<2"}}, 3);
    const auto at = [&](const char* symbol, int state) {
        return static_cast<size_t>(own.IndexOfText(symbol) * 3 + state);
    };
    crosses.Cells[at("✗", 2)] = "β<2";
    crosses.Cells[at("β", 2)] = "β<2";
    crosses.Cells[at("_", 2)] = " >0";
    const MachineResult good = CheckProgramCases(ex, crosses, "good");
    EXPECT_TRUE(good.AllPassed()) << (good.Cases.empty() ? good.Problem : good.Cases[0].Reasons.front());

    CheckProgram leaves = crosses;
    leaves.Cells[at("✗", 2)] = "✗<2";
    const MachineResult bad = CheckProgramCases(ex, leaves, "bad");
    ASSERT_EQ(bad.Cases.size(), 1u);
    const CaseResult& r = bad.Cases[0];
    EXPECT_FALSE(r.Passed);
    ASSERT_EQ(r.Reasons.size(), 2u);
    EXPECT_EQ(r.Reasons[1], "в клетке 10 остался символ машины «✗», которого нет в алфавите задания; всего таких клеток: 2");
    EXPECT_EQ(ShownTape(r.Tape.Expected, r.Alphabet), "βββ");
    EXPECT_EQ(ShownTape(r.Tape.Actual, r.Alphabet), "✗β✗");
    EXPECT_EQ(ShownTape(r.Input, r.Alphabet), "αβα");
}

// A reference machine follows the same rule: its markers are its own
// business, but what it leaves is the exercise's to say.
TEST(AlphabetFit, AReferenceMayUseMarkersButNotLeaveThem)
{
    const TapeAlphabet own = Alphabet("_ X b a", "_");
    CheckProgram crosses = Program(own, {{"a", "X>1"}, {"b", "b>1"}, {"_", "_<2"}}, 3);
    const auto at = [&](const char* symbol, int state) {
        return static_cast<size_t>(own.IndexOfText(symbol) * 3 + state);
    };
    crosses.Cells[at("X", 2)] = "b<2";
    crosses.Cells[at("b", 2)] = "b<2";
    crosses.Cells[at("_", 2)] = "_>0";
    CheckProgram leaves = crosses;
    leaves.Cells[at("X", 2)] = "X<2";
    const std::string text = "title = \"t\"\nalphabet = \"a b _\"\nblank = \"_\"\n"
                             "[[generate]]\nreference = \"ref.vx0\"\nmax_length = 2\n";
    const std::pair<CheckProgram, std::string> rows[] = {
        {crosses, ""},
        {leaves, "эталонная машина «ref.vx0» на входе «a» оставляет в клетке 10 символ «X», которого нет в алфавите "
                 "задания"},
        {Program(TapeAlphabet(), {}), "эталонная машина «ref.vx0»: в алфавите машины «0 1» нет символов задания «a», «b»"},
    };
    for (const auto& row : rows) {
        const CheckProgram& program = row.first;
        const std::string& error = row.second;
        Exercise ex = ExerciseOf(text);
        const auto failed = GenerateCases(ex, ".", "t.toml", [&](const std::filesystem::path&) { return program; });
        EXPECT_EQ(failed ? failed->Text : std::string(), error);
        if (!failed) {
            ASSERT_EQ(ex.Cases.size(), 7u);
            // "ab" becomes "bb", over the exercise's codes.
            EXPECT_EQ(ex.Cases[4].ExpectTape, "bb");
            EXPECT_TRUE(CheckProgramCases(ex, program, "ref").AllPassed());
        }
    }
}

}  // namespace
