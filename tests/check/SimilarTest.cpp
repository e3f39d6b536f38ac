#include "Similar.h"

#include <gtest/gtest.h>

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

}  // namespace
