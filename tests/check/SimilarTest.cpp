#include "Similar.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace {

// A program from its cells by state: {Q0 "0", Q0 "1"}, {Q1 "0", Q1 "1"}, ...
CheckProgram Program(const std::vector<std::pair<std::string, std::string>>& states)
{
    CheckProgram p;
    p.StateCount = static_cast<int32_t>(states.size());
    for (const auto& s : states)
        p.Cells.push_back(s.first);
    for (const auto& s : states)
        p.Cells.push_back(s.second);
    return p;
}

// Copy a block of ones: Q1 .. Q5, Q0 empty.
const CheckProgram kCopy = Program({{"", ""}, {"", "0>2"}, {" >3", "1>2"}, {"1<4", "1>3"}, {" <5", "1<4"}, {"1>1", "1<5"}});

TEST(SimilarTest, TheCanonicalFormForgetsNumberingAndUnreachableStates)
{
    // Q2 and Q4 trade numbers, Q3 becomes Q6, and Q3 is now a state no run reaches.
    const CheckProgram renumbered = Program({{"", ""},
                                             {"", "0>4"},
                                             {" <5", "1<2"},
                                             {"1>1", "0<3"},
                                             {" >6", "1>4"},
                                             {"1>1", "1<5"},
                                             {"1<2", "1>6"}});
    EXPECT_EQ(CanonicalForm(renumbered).Key, CanonicalForm(kCopy).Key);
    EXPECT_EQ(CanonicalForm(renumbered).Original, (std::vector<int32_t>{1, 4, 6, 2, 5}));

    const struct {
        const char* what;
        CheckProgram program;
    } different[] = {
        {"a written symbol", Program({{"", ""}, {"", "0>2"}, {" >3", "1>2"}, {"1<4", "0>3"}, {" <5", "1<4"}, {"1>1", "1<5"}})},
        {"a move", Program({{"", ""}, {"", "0>2"}, {" >3", "1>2"}, {"1<4", "1!3"}, {" <5", "1<4"}, {"1>1", "1<5"}})},
        {"a next state", Program({{"", ""}, {"", "0>2"}, {" >3", "1>2"}, {"1<4", "1>4"}, {" <5", "1<4"}, {"1>1", "1<5"}})},
        {"a command taken away", Program({{"", ""}, {"", "0>2"}, {" >3", "1>2"}, {"1<4", ""}, {" <5", "1<4"}, {"1>1", "1<5"}})},
        {"the start state", Program({{"", ""}, {"1>1", "0>2"}, {" >3", "1>2"}, {"1<4", "1>3"}, {" <5", "1<4"}, {"1>1", "1<5"}})},
    };
    for (const auto& d : different)
        EXPECT_NE(CanonicalForm(d.program).Key, CanonicalForm(kCopy).Key) << d.what;
}

TEST(SimilarTest, GroupsCopiesAndPairsNearMachinesFewestDifferencesFirst)
{
    // Q2 and Q4 trade numbers.
    const CheckProgram renumbered =
        Program({{"", ""}, {"", "0>4"}, {" <5", "1<2"}, {"1<2", "1>3"}, {" >3", "1>4"}, {"1>1", "1<5"}});
    const CheckProgram oneChanged =
        Program({{"", ""}, {"", "0>2"}, {" >3", "1>2"}, {"1<4", "0>3"}, {" <5", "1<4"}, {"1>1", "1<5"}});
    // Two changes, in the numbering of a renumbered copy: named by its own states.
    const CheckProgram twoChanged =
        Program({{"", ""}, {"", "0>4"}, {" <5", "0<2"}, {"1<2", "1>3"}, {" >3", "1>4"}, {"0>1", "1<5"}});
    const CheckProgram other = Program({{"", ""}, {"1>2", "1>1"}, {"0<1", "0!0"}});
    const Similarity s = FindSimilar({kCopy, other, std::nullopt, renumbered, twoChanged, oneChanged});
    ASSERT_EQ(s.Groups.size(), 1u);
    EXPECT_EQ(s.Groups[0], (std::vector<size_t>{0, 3}));
    // The two changed copies differ from each other in 3 of 10 cells: too many to be near.
    ASSERT_EQ(s.Pairs.size(), 2u);
    EXPECT_EQ(s.Pairs[0].First, 0u);
    EXPECT_EQ(s.Pairs[0].Second, 5u);
    EXPECT_EQ(s.Pairs[0].Differ, 1);
    EXPECT_EQ(s.Pairs[0].Cells, (std::vector<std::string>{"Q3/1"}));
    EXPECT_EQ(s.Pairs[1].First, 0u);
    EXPECT_EQ(s.Pairs[1].Second, 4u);
    EXPECT_EQ(s.Pairs[1].Differ, 2);
    EXPECT_EQ(s.Pairs[1].Cells, (std::vector<std::string>{"Q4/1", "Q5/0"}));
}

// A program over an alphabet of its own: rows[symbol] holds the commands of
// Q0, Q1, ... for that symbol.
CheckProgram Over(const char* symbols, const char* blank, const std::map<std::string, std::vector<std::string>>& rows)
{
    CheckProgram p;
    p.Alphabet = *TapeAlphabet::FromText(symbols, blank);
    p.StateCount = static_cast<int32_t>(rows.begin()->second.size());
    for (const std::string& symbol : p.Alphabet.Symbols()) {
        auto it = rows.find(symbol);
        for (int32_t q = 0; q < p.StateCount; ++q)
            p.Cells.push_back(it == rows.end() ? std::string() : it->second[static_cast<size_t>(q)]);
    }
    return p;
}

// Over letters the commands are read in the machine's own alphabet: the same
// program whatever the order of its symbols, the character of its blank or
// a symbol it never uses; any change of a command is another program.
TEST(SimilarTest, OverLettersTheRealCommandsAreCompared)
{
    // Every a becomes b going right; at the first empty cell Q2 writes Д and stops.
    const CheckProgram model = Over("a b _ Д", "_", {{"a", {"", "b>1", ""}}, {"b", {"", "b>1", ""}}, {"_", {"", "_!2", "Д!0"}}});
    const struct {
        const char* what;
        CheckProgram program;
        bool same;
    } rows[] = {
        {"the symbols in another order", Over("Д _ b a", "_", {{"a", {"", "b>1", ""}}, {"b", {"", "b>1", ""}}, {"_", {"", "_!2", "Д!0"}}}), true},
        {"the blank written □", Over("a b □ Д", "□", {{"a", {"", "b>1", ""}}, {"b", {"", "b>1", ""}}, {"□", {"", "□!2", "Д!0"}}}), true},
        {"the blank left by a move alone", Over("a b _ Д", "_", {{"a", {"", "b>1", ""}}, {"b", {"", "b>1", ""}}, {"_", {"", " !2", "Д!0"}}}), true},
        {"a marker never used", Over("a b _ Д X", "_", {{"a", {"", "b>1", ""}}, {"b", {"", "b>1", ""}}, {"_", {"", "_!2", "Д!0"}}}), true},
        {"a written letter", Over("a b _ Д", "_", {{"a", {"", "a>1", ""}}, {"b", {"", "b>1", ""}}, {"_", {"", "_!2", "Д!0"}}}), false},
        {"the answer written over letters", Over("a b _ Д Н", "_", {{"a", {"", "b>1", ""}}, {"b", {"", "b>1", ""}}, {"_", {"", "_!2", "Н!0"}}}), false},
        {"a letter erased", Over("a b _ Д", "_", {{"a", {"", "_>1", ""}}, {"b", {"", "b>1", ""}}, {"_", {"", "_!2", "Д!0"}}}), false},
        {"a move", Over("a b _ Д", "_", {{"a", {"", "b<1", ""}}, {"b", {"", "b>1", ""}}, {"_", {"", "_!2", "Д!0"}}}), false},
        {"a marker read", Over("a b _ Д X", "_", {{"a", {"", "b>1", ""}}, {"b", {"", "b>1", ""}}, {"_", {"", "_!2", "Д!0"}}, {"X", {"", "X>1", ""}}}), false},
        // Without a blank "_" is written where the model leaves an empty cell.
        {"_ as a symbol, not the blank", Over("_ a b Д", "", {{"a", {"", "b>1", ""}}, {"b", {"", "b>1", ""}}, {"_", {"", "_!2", "Д!0"}}}), false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CanonicalForm(row.program).Key == CanonicalForm(model).Key, row.same) << row.what;

    // A near pair is told by the first machine's states and symbols.
    const CheckProgram letter = Over("a b □ Д", "□", {{"a", {"", "b>1", ""}}, {"b", {"", "a>1", ""}}, {"□", {"", "□!2", "Д!0"}}});
    const CheckProgram noAnswer = Over("a b _ Д", "_", {{"a", {"", "b>1", ""}}, {"b", {"", "b>1", ""}}, {"_", {"", "_!2", "a!0"}}});
    const Similarity s = FindSimilar({letter, model, noAnswer});
    EXPECT_TRUE(s.Groups.empty());
    ASSERT_EQ(s.Pairs.size(), 3u);
    const std::vector<std::tuple<size_t, size_t, std::vector<std::string>>> pairs{
        {0, 1, {"Q1/b"}}, {1, 2, {"Q2/_"}}, {0, 2, {"Q1/b", "Q2/□"}}};
    for (size_t i = 0; i < pairs.size(); ++i) {
        EXPECT_EQ(s.Pairs[i].First, std::get<0>(pairs[i])) << i;
        EXPECT_EQ(s.Pairs[i].Second, std::get<1>(pairs[i])) << i;
        EXPECT_EQ(s.Pairs[i].Cells, std::get<2>(pairs[i])) << i;
        EXPECT_EQ(s.Pairs[i].Differ, static_cast<int>(std::get<2>(pairs[i]).size())) << i;
    }
}

}  // namespace

#include "Check.h"
#include "Exercise.h"
#include "ProgramValues.h"

#include <filesystem>

namespace {

// What the finder calls the same program the checker grades the same, case
// by case: over letters, in any tool's files, the machines of a group pass
// and fail the same cases.
TEST(SimilarTest, TheMachinesOfAGroupPassTheSameCases)
{
    const ExerciseReading reading = LoadExercise(std::filesystem::path(TM_EXAMPLES_DIR) / "palindrome.toml");
    ASSERT_TRUE(reading.Exercise) << reading.Error.ToString();
    size_t grouped = 0;
    for (const char* folder : {"similar-letters/work", "mixed-tools-palindrome/work", "alphabet-class/work"}) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TM_CHECK_CASES_DIR) / folder))
            if (entry.path().extension() != ".md" && entry.path().filename() != "notes.txt")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        std::vector<std::optional<CheckProgram>> programs;
        for (const auto& f : files)
            programs.push_back(LoadProgramFile(f));
        for (const auto& group : FindSimilar(programs).Groups) {
            auto verdicts = [&](size_t i) {
                const MachineResult r = CheckProgramCases(*reading.Exercise, *programs[i], files[i].string());
                std::string out = r.Damaged ? "не проверена" : "";
                for (const CaseResult& c : r.Cases)
                    out += c.Passed ? '+' : '-';
                return out;
            };
            const std::string first = verdicts(group.front());
            for (size_t i : group) {
                EXPECT_EQ(verdicts(i), first) << files[i] << " beside " << files[group.front()];
                ++grouped;
            }
        }
    }
    EXPECT_GE(grouped, 10u);
}

}  // namespace
