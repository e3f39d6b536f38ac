#include "Exercise.h"
#include "ExerciseInvariants.h"
#include "ProgramValues.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace {

ExerciseReading Read(const std::string& text) { return ReadExercise(text, "ex.toml"); }

TEST(ExerciseTest, ReadsCasesWithCellsFromOneAndDefaultsFromTheExercise)
{
    const auto r = Read(R"(
title = "Инкремент"
statement = "Прибавить 1"
step_limit = 500
empty_is_zero = true
[[case]]
tape = "1_0"
[[case]]
name = "второй"
tape = "1"
start = 12
at = 3
expect = "10"
expect_at = 2
head = 4
ending = "tape_end"
step_limit = 7
)");
    ASSERT_TRUE(r.Exercise) << r.Error.ToString();
    const Exercise& ex = *r.Exercise;
    EXPECT_EQ(ex.Title, "Инкремент");
    EXPECT_EQ(ex.Statement, "Прибавить 1");
    EXPECT_TRUE(ex.EmptyIsZero);
    ASSERT_EQ(ex.Cases.size(), 2u);

    const ExerciseCase& a = ex.Cases[0];
    EXPECT_EQ(a.Name, "случай 1");
    EXPECT_EQ(a.Input, "1 0");
    EXPECT_EQ(a.Start, kStartHeadCell);
    EXPECT_EQ(a.InputAt, kStartHeadCell);
    EXPECT_EQ(a.StepLimit, 500);
    EXPECT_FALSE(a.ExpectTape);
    EXPECT_FALSE(a.ExpectHead);
    EXPECT_EQ(a.ExpectEnding, Ending::Halt);

    const ExerciseCase& b = ex.Cases[1];
    EXPECT_EQ(b.Name, "второй");
    EXPECT_EQ(b.Start, 11);
    EXPECT_EQ(b.InputAt, 2);
    EXPECT_EQ(b.ExpectTape, "10");
    EXPECT_EQ(b.ExpectAt, 1);
    EXPECT_EQ(b.ExpectHead, 3);
    EXPECT_EQ(b.ExpectEnding, Ending::TapeEnd);
    EXPECT_EQ(b.StepLimit, 7);
}

// Each bad file names the line, the column and the field at fault.
TEST(ExerciseTest, ErrorsGiveLineColumnAndField)
{
    struct Bad {
        const char* text;
        int line;
        int column;
        const char* field;
    };
    const Bad table[] = {
        {"title = \"x\"\n[[case]]\ntape = \"1\nexpect = \"1\"\n", 3, 10, ""},
        {"title = \"x\"\n[[case]]\ntape = \"1\"\n  expct = \"1\"\n", 4, 3, "case[1].expct"},
        {"title = \"x\"\n[[case]]\ntape = \"1\"\n[[case]]\ntape = \"12\"\n", 5, 8, "case[2].tape"},
        {"title = \"x\"\n[[case]]\ntape = \"1\"\nstart = \"10\"\n", 4, 9, "case[1].start"},
        {"title = \"x\"\n[[case]]\ntape = \"1\"\nhead = 0\n", 4, 8, "case[1].head"},
        {"title = \"x\"\n[[case]]\nname = \"без ленты\"\n", 2, 1, "case[1].tape"},
        {"[[case]]\ntape = \"1\"\n", 1, 1, "title"},
        {"title = \"x\"\n", 1, 1, "case"},
        {"title = \"x\"\n[[case]]\ntape = \"111\"\nat = 998\n", 3, 8, "case[1].tape"},
        {"title = \"x\"\n[[case]]\ntape = \"1\"\nending = \"stop\"\n", 4, 10, "case[1].ending"},
        {"title = \"x\"\n[[generate]]\nreference = \"r.vx0\"\nmax_length = 17\n", 4, 14, "generate[1].max_length"},
        {"title = \"x\"\n[[generate]]\nreference = \"r.vx0\"\n", 2, 1, "generate[1].max_length"},
        {"title = \"x\"\ncase = 3\n", 2, 8, "case"},
        {"title = \"x\"\n[[case]]\ntape = \"1\"\nweight = \"2\"\n", 4, 10, "case[1].weight"},
        {"title = \"x\"\n[[case]]\ntape = \"1\"\nweight = -1\n", 4, 10, "case[1].weight"},
        {"title = \"x\"\n[[case]]\ntape = \"1\"\nweight = nan\n", 4, 10, "case[1].weight"},
    };
    for (const Bad& bad : table) {
        const auto r = Read(bad.text);
        EXPECT_FALSE(r.Exercise) << bad.text;
        EXPECT_EQ(r.Error.Line, bad.line) << bad.text << r.Error.ToString();
        EXPECT_EQ(r.Error.Column, bad.column) << bad.text << r.Error.ToString();
        EXPECT_EQ(r.Error.Field, bad.field) << bad.text;
        EXPECT_FALSE(r.Error.Text.empty());
    }
}

TEST(ExerciseTest, ErrorTextNamesFileLineColumnAndField)
{
    const auto r = Read("title = \"x\"\n[[case]]\ntape = \"1\"\nstart = \"10\"\n");
    EXPECT_EQ(r.Error.ToString(), "ex.toml:4:9: поле «case[1].start»: ожидается целое число");
}

// A loader that hands out the same one-state machine for any path and
// remembers the paths asked for.
struct FakeLoader {
    std::vector<std::filesystem::path> asked;
    bool fail = false;
    std::optional<CheckProgram> operator()(const std::filesystem::path& path)
    {
        asked.push_back(path);
        if (fail)
            return std::nullopt;
        CheckProgram p;
        p.StateCount = 2;
        p.Cells = {"", "1!0", "", "0<1"};  // the binary increment
        return p;
    }
};

std::vector<std::string> Inputs(const Exercise& ex)
{
    std::vector<std::string> out;
    for (const auto& c : ex.Cases)
        out.push_back(c.Input);
    return out;
}

TEST(ExerciseTest, EveryInputOfEachLengthInCountingOrder)
{
    auto r = Read("title = \"x\"\n[[generate]]\nreference = \"m/ref.vx0\"\nmin_length = 1\nmax_length = 2\n");
    ASSERT_TRUE(r.Exercise);
    FakeLoader loader;
    auto error = GenerateCases(*r.Exercise, "base", "ex.toml", std::ref(loader));
    ASSERT_FALSE(error);
    EXPECT_EQ(Inputs(*r.Exercise), (std::vector<std::string>{"0", "1", "00", "01", "10", "11"}));
    ASSERT_EQ(loader.asked.size(), 1u);
    EXPECT_EQ(loader.asked[0], std::filesystem::path("base/m/ref.vx0"));

    // The expectation is what the reference left: "1" + 1 = "10", its
    // written part wherever it stands, as a case without expect_at has it.
    const ExerciseCase& one = r.Exercise->Cases[1];
    ASSERT_TRUE(one.ExpectTape);
    EXPECT_EQ(*one.ExpectTape, "10");
    EXPECT_FALSE(one.ExpectAt);
    EXPECT_EQ(one.ExpectEnding, Ending::Halt);
    EXPECT_FALSE(one.ExpectHead);
    EXPECT_EQ(one.Name, "эталон 2: 1");  // numbered as the exercise lists its cases

    // Asked for, the cells count too: at 9..10, as the reference left them.
    auto cells = Read("title = \"x\"\n[[generate]]\nreference = \"m/ref.vx0\"\nmin_length = 1\nmax_length = 2\n"
                      "compare_cells = true\n");
    ASSERT_TRUE(cells.Exercise) << cells.Error.ToString();
    ASSERT_FALSE(GenerateCases(*cells.Exercise, "base", "ex.toml", std::ref(loader)));
    const ExerciseCase& fixed = cells.Exercise->Cases[1];
    ASSERT_TRUE(fixed.ExpectTape && fixed.ExpectAt);
    EXPECT_EQ(*fixed.ExpectTape, "10");
    EXPECT_EQ(*fixed.ExpectAt, 8);
}

TEST(ExerciseTest, RandomInputsRepeatWithTheSeedAndKeepTheirBounds)
{
    auto make = [](int seed) {
        auto r = Read("title = \"x\"\n[[generate]]\nreference = \"r.vx0\"\nsymbols = \"1_\"\nmin_length = 2\n"
                      "max_length = 6\nrandom = 50\nseed = " +
                      std::to_string(seed) + "\n");
        FakeLoader loader;
        EXPECT_FALSE(GenerateCases(*r.Exercise, ".", "ex.toml", std::ref(loader)));
        return Inputs(*r.Exercise);
    };
    const auto a = make(7);
    EXPECT_EQ(a, make(7));
    EXPECT_NE(a, make(8));
    ASSERT_EQ(a.size(), 50u);
    std::map<size_t, int> lengths;
    for (const auto& s : a) {
        EXPECT_GE(s.size(), 2u);
        EXPECT_LE(s.size(), 6u);
        EXPECT_EQ(s.find_first_not_of("1 "), std::string::npos) << s;
        ++lengths[s.size()];
    }
    EXPECT_EQ(lengths.size(), 5u);  // every length turns up in 50 draws
}

TEST(ExerciseTest, RandomInputsAreDistinctAndNoMoreThanThereAre)
{
    const struct {
        int random;
        size_t inputs;
    } table[] = {
        {40, 40},  // 62 inputs of length 1 to 5 over "01": 40 distinct ones
        {62, 62},  // every one of them, each once
        {500, 62},
    };
    for (const auto& row : table) {
        auto r = Read("title = \"x\"\n[[generate]]\nreference = \"r.vx0\"\nmin_length = 1\nmax_length = 5\nrandom = " +
                      std::to_string(row.random) + "\nweight = 2.5\n");
        ASSERT_TRUE(r.Exercise) << r.Error.ToString();
        FakeLoader loader;
        ASSERT_FALSE(GenerateCases(*r.Exercise, ".", "ex.toml", std::ref(loader)));
        const auto inputs = Inputs(*r.Exercise);
        EXPECT_EQ(inputs.size(), row.inputs) << row.random;
        EXPECT_EQ(std::set<std::string>(inputs.begin(), inputs.end()).size(), inputs.size()) << row.random;
        for (const auto& c : r.Exercise->Cases) {
            EXPECT_EQ(c.Weight, 2.5);
            EXPECT_EQ(c.Rule, 1);
        }
    }
}

TEST(ExerciseTest, APeriodAsksForALoop)
{
    const auto r = Read("title = \"x\"\n[[case]]\ntape = \"1\"\nperiod = 2\n[[case]]\ntape = \"\"\nending = \"loop\"\n"
                        "period = 1\n");
    ASSERT_TRUE(r.Exercise) << r.Error.ToString();
    EXPECT_EQ(r.Exercise->Cases[0].ExpectEnding, Ending::Loop);
    EXPECT_EQ(r.Exercise->Cases[0].ExpectPeriod, 2);
    EXPECT_EQ(r.Exercise->Cases[1].ExpectPeriod, 1);
    EXPECT_FALSE(Read("title = \"x\"\n[[case]]\ntape = \"1\"\n").Exercise->Cases[0].ExpectPeriod);

    const auto bad = Read("title = \"x\"\n[[case]]\ntape = \"1\"\nending = \"halt\"\nperiod = 2\n");
    ASSERT_FALSE(bad.Exercise);
    EXPECT_EQ(bad.Error.Field, "case[1].period");
    EXPECT_EQ(bad.Error.Line, 5);
}

TEST(ExerciseTest, AnUnreadableReferenceIsAnErrorAtItsRule)
{
    auto r = Read("title = \"x\"\n[[case]]\ntape = \"1\"\n\n[[generate]]\nreference = \"r.vx0\"\nmax_length = 2\n");
    FakeLoader loader;
    loader.fail = true;
    const auto error = GenerateCases(*r.Exercise, ".", "ex.toml", std::ref(loader));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Line, 5);
    EXPECT_EQ(error->Field, "generate[1].reference");
    EXPECT_EQ(error->Text, "файл эталонной машины «r.vx0»: не найден");
}

}  // namespace

namespace {

// The teacher's examples in the help are exercises the checker reads: the
// <pre> blocks of its exercise section that hold a title.
TEST(ExerciseTest, TheHelpsExamplesReadAsExercises)
{
    std::ifstream in(TM_HELP_FILE, std::ios::binary);
    ASSERT_TRUE(in);
    const std::string help((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = help.find("<a name=\"exercise\">");
    ASSERT_NE(at, std::string::npos);
    int read = 0;
    while ((at = help.find("<pre>", at)) != std::string::npos) {
        const size_t end = help.find("</pre>", at);
        std::string text = help.substr(at + 5, end - at - 5);
        at = end;
        if (text.find("title = ") == std::string::npos)
            continue;
        for (auto [from, to] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
            for (size_t p; (p = text.find(from)) != std::string::npos;)
                text.replace(p, std::string(from).size(), to);
        auto r = ReadExercise(text, "help");
        ASSERT_TRUE(r.Exercise) << r.Error.ToString() << "\n" << text;
        // Its reference machine is the example's model.
        EXPECT_FALSE(GenerateCases(*r.Exercise, TM_EXAMPLES_DIR, "help"));
        EXPECT_FALSE(r.Exercise->Cases.empty());
        ++read;
    }
    EXPECT_EQ(read, 2);
}

}  // namespace

namespace {

// Exercises over other alphabets: how their tapes read, and what is refused.
struct AlphabetRow {
    const char* name;
    std::string head;  // the alphabet's keys
    std::string tape;
    std::string codes;  // what the case's input holds; empty when the file is refused
    std::string error;  // the error's field and text when refused
};

class ExerciseAlphabet : public testing::TestWithParam<AlphabetRow> {};

TEST_P(ExerciseAlphabet, TapesReadInTheAlphabet)
{
    const AlphabetRow& row = GetParam();
    const auto r = Read("title = \"t\"\n" + row.head + "\n[[case]]\ntape = \"" + row.tape + "\"\n");
    if (row.codes.empty()) {
        ASSERT_FALSE(r.Exercise);
        EXPECT_EQ(r.Error.Field + ": " + r.Error.Text, row.error);
        return;
    }
    ASSERT_TRUE(r.Exercise) << r.Error.ToString();
    EXPECT_EQ(r.Exercise->Cases[0].Input, row.codes);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ExerciseAlphabet,
    testing::Values(
        AlphabetRow{"DefaultUnderscoreIsEmpty", "", "1_0", "1 0", ""},
        AlphabetRow{"LettersWithTheirBlank", "alphabet = \"a b λ\"\nblank = \"λ\"", "aλb", "a b", ""},
        AlphabetRow{"UnderscoreWithoutBlank", "alphabet = \"ab\"", "a_b", "a b", ""},
        AlphabetRow{"CyrillicSymbolsGetTheirCodes", "alphabet = \"дн\"", "нд", "\x81\x80", ""},
        AlphabetRow{"NotationSigns", "alphabet = \"<\\\"!\"", "<\\\"!_", "<\"! ", ""},
        AlphabetRow{"ForeignSymbol", "alphabet = \"ab\"", "abc", "",
                    "case[1].tape: на ленте допустимы только символы a, b и _ (пустая клетка)"},
        AlphabetRow{"BlankIsNamedByItself", "alphabet = \"ab_\"\nblank = \"_\"", "a_", "a ", ""},
        AlphabetRow{"UnderscoreIsASymbolWithoutBlank", "alphabet = \"a_\"", "x", "",
                    "case[1].tape: на ленте допустимы только символы a, _"},
        AlphabetRow{"RepeatedSymbol", "alphabet = \"aba\"", "a", "",
                    "alphabet: Символ «a» встречается в алфавите дважды"},
        AlphabetRow{"InvisibleSymbol", "alphabet = \"a \u180E\"", "a", "",
                    "alphabet: Знак «\u180E» не может быть символом: он непечатаемый"},
        AlphabetRow{"CombiningSymbol", "alphabet = \"a b\u20D7\"", "a", "",
                    "alphabet: Знак «\u20D7» не может быть символом: он непечатаемый"},
        AlphabetRow{"BlankOutsideTheAlphabet", "alphabet = \"ab\"\nblank = \"_\"", "a", "",
                    "blank: Пустой символ «_» должен быть одним из символов алфавита"},
        AlphabetRow{"BlankIsASpace", "alphabet = \"a b _\"\nblank = \" \"", "a", "",
                    "blank: Пробел не может быть пустым символом: назовите пустым один из символов "
                    "алфавита (например, «_») или оставьте поле пустым, если пустого символа нет"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExerciseTest, GeneratedInputsTakeTheAlphabetsSymbolsButTheBlank)
{
    const auto r = Read(R"(
title = "t"
alphabet = "x y λ"
blank = "λ"
[[generate]]
reference = "m.vx0"
max_length = 1
[[generate]]
reference = "m.vx0"
symbols = "λyx"
max_length = 1
)");
    ASSERT_TRUE(r.Exercise) << r.Error.ToString();
    EXPECT_EQ(r.Exercise->Generators[0].Symbols, "xy");
    EXPECT_EQ(r.Exercise->Generators[1].Symbols, " xy");  // an empty cell first, then the alphabet's order
}

}  // namespace

// The fuzzer's promises hold for every seed it starts from and for every
// shipped example, whatever its alphabet: a fuzzer that aborts on a valid
// exercise never gets past it.
TEST(ExerciseTest, TheFuzzersPromisesHoldForItsSeedsAndTheExamples)
{
    namespace fs = std::filesystem;
    int read = 0, overOtherAlphabets = 0;
    for (const char* folder : {TM_EXERCISE_FUZZ_SEEDS_DIR, TM_EXAMPLES_DIR}) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() != ".toml")
                continue;
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const ExerciseReading r = ReadExercise(text, entry.path().filename().string());
            const char* broken = exercise_invariants::Broken(r);
            EXPECT_EQ(broken, nullptr) << broken;
            ++read;
            if (r.Exercise && !r.Exercise->Alphabet.IsDefault())
                ++overOtherAlphabets;
        }
    }
    EXPECT_GE(read, 30);
    // Seeds that use `alphabet` and `blank`, so the fuzzer starts from them.
    EXPECT_GE(overOtherAlphabets, 7);
}

