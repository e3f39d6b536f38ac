#include "Command.h"
#include "MachineState.h"
#include "MemoryGrid.h"
#include "ProgramTable.h"
#include "RecordingSink.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr std::string_view kAlphabet = "01";

struct ParseCase {
    std::string text;
    bool valid;
    Command command;  // meaningful only when valid
};

class ParseCommandShapes : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandShapes, AcceptsOrRejects)
{
    const auto& c = GetParam();
    const auto parsed = ParseCommand(c.text, kAlphabet);
    ASSERT_EQ(parsed.has_value(), c.valid) << "text: [" << c.text << "]";
    if (c.valid) {
        EXPECT_EQ(*parsed, c.command) << "text: [" << c.text << "]";
    }
}

INSTANTIATE_TEST_SUITE_P(Accepted, ParseCommandShapes,
    testing::Values(
        ParseCase{"0>2", true, {'0', '>', 2}},
        ParseCase{"  1 < 3", true, {'1', '<', 3}},
        ParseCase{"1!+02", true, {'1', '!', 2}},
        ParseCase{"1<03", true, {'1', '<', 3}},
        ParseCase{"0>2 end", true, {'0', '>', 2}},
        ParseCase{"\"1\"<0", true, {'1', '<', 0}},
        ParseCase{">3", true, {' ', '>', 3}},
        ParseCase{"! 5", true, {' ', '!', 5}},
        ParseCase{" >3", true, {' ', '>', 3}},
        ParseCase{"<\t\n\v\f\r7x", true, {' ', '<', 7}},
        ParseCase{"0\t>\r\n-0", true, {'0', '>', 0}},
        ParseCase{"1>2\xff\xfe", true, {'1', '>', 2}},
        ParseCase{"0>2147483647", true, {'0', '>', std::numeric_limits<int32_t>::max()}},
        ParseCase{"0>99999999999999999999", true, {'0', '>', std::numeric_limits<int32_t>::max()}},
        ParseCase{">4294967298", true, {' ', '>', std::numeric_limits<int32_t>::max()}}));

INSTANTIATE_TEST_SUITE_P(Rejected, ParseCommandShapes,
    testing::Values(
        ParseCase{"2>1", false, {}},
        ParseCase{"\"a\">1", false, {}},
        ParseCase{"\"0>1", false, {}},
        ParseCase{"\"", false, {}},
        ParseCase{"\"0", false, {}},
        ParseCase{"\"0\"", false, {}},
        ParseCase{"0=1", false, {}},
        ParseCase{"01>2", false, {}},
        ParseCase{"0>", false, {}},
        ParseCase{">", false, {}},
        ParseCase{">x", false, {}},
        ParseCase{"> ", false, {}},
        ParseCase{"0", false, {}},
        ParseCase{"0>-1", false, {}},
        ParseCase{"<-2", false, {}},
        ParseCase{"0>+", false, {}},
        ParseCase{"0>- 1", false, {}},
        ParseCase{"", false, {}},
        ParseCase{"     ", false, {}},
        ParseCase{"\t0>1", false, {}},
        ParseCase{"\xc0>1", false, {}},
        ParseCase{std::string("0\0>1", 4), false, {}},
        ParseCase{"0>-99999999999999999999", false, {}},
        ParseCase{"<-2147483649", false, {}}));

TEST(ParseCommand, VeryLongTexts)
{
    // A long run of leading blanks, a long tail and a long number are all read to their end.
    EXPECT_EQ(ParseCommand(std::string(100000, ' ') + "1>2", kAlphabet), (Command{'1', '>', 2}));
    EXPECT_EQ(ParseCommand("0<1" + std::string(100000, 'z'), kAlphabet), (Command{'0', '<', 1}));
    EXPECT_EQ(ParseCommand("0<" + std::string(100000, '0') + "5", kAlphabet), (Command{'0', '<', 5}));
    EXPECT_EQ(ParseCommand("0<" + std::string(100000, '9'), kAlphabet),
              (Command{'0', '<', std::numeric_limits<int32_t>::max()}));
    EXPECT_FALSE(ParseCommand(std::string(100000, ' '), kAlphabet));
}

TEST(ParseCommand, QuotedMoveCharacterNeedsItInTheAlphabet)
{
    EXPECT_FALSE(ParseCommand("\"!\">2", kAlphabet));
    EXPECT_EQ(ParseCommand("\"!\">2", "!1"), (Command{'!', '>', 2}));
    EXPECT_EQ(ParseCommand("\"\"\"<0", "\"1"), (Command{'"', '<', 0}));
}

struct CanonicalCase {
    Command command;
    std::string text;
    std::string alphabet;
};

class CanonicalTexts : public testing::TestWithParam<CanonicalCase> {};

TEST_P(CanonicalTexts, WriteAndParseBack)
{
    const auto& c = GetParam();
    const std::string text = CanonicalText(c.command, TapeAlphabet());
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(ParseCommand(text, c.alphabet), c.command);
    // The only blank a canonical text may hold is the leading one of the move-only form.
    const auto blank = text.find(' ', c.command.Symbol == ' ' ? 1 : 0);
    EXPECT_EQ(blank, std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(All, CanonicalTexts,
    testing::Values(
        CanonicalCase{{'0', '>', 2}, "0>2", "01"},
        CanonicalCase{{'1', '<', 0}, "1<0", "01"},
        CanonicalCase{{'1', '!', 123456}, "1!123456", "01"},
        CanonicalCase{{' ', '>', 3}, " >3", "01"},
        CanonicalCase{{' ', '!', 0}, " !0", "01"},
        CanonicalCase{{'!', '>', 2}, "\"!\">2", "!1"},
        CanonicalCase{{'<', '<', 1}, "\"<\"<1", "<1"},
        CanonicalCase{{'>', '!', 9}, "\">\"!9", "0>"},
        CanonicalCase{{'"', '<', 0}, "\"\"\"<0", "\"1"},
        CanonicalCase{{'0', '>', std::numeric_limits<int32_t>::max()}, "0>2147483647", "01"}));

// A table of four state columns (Q0 to Q3) over "0" and "1".
class CommandCellTest : public testing::Test {
protected:
    void SetUp() override
    {
        LayoutSingleStateTable(table, TapeAlphabet());
        AddStateColumns(table, 3);
        marks.FreeAll();
    }

    void Normalize(int col, int row) { NormalizeCommandCell(table, col, row, TapeAlphabet(), marks, sink); }

    MemoryGrid table{2, 3, 1, 1};
    StopMarks marks;
    RecordingSink sink;
};

TEST_F(CommandCellTest, GoodCommandsAreRewrittenCanonically)
{
    const std::pair<std::string, std::string> cases[] = {
        {"  1 < 3", "1<3"}, {"1<03", "1<3"}, {"1<+3", "1<3"}, {"0>2 end", "0>2"},
        {"\"1\"<0", "1<0"}, {">3", " >3"},   {" >3", " >3"},  {"0>3", "0>3"},
    };
    for (const auto& [text, canonical] : cases) {
        table.SetCell(2, 1, text);
        Normalize(2, 1);
        EXPECT_EQ(table.Cell(2, 1), canonical) << text;
    }
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(CommandCellTest, BadCommandsAreReportedAndErased)
{
    const std::pair<std::string, MessageId> cases[] = {
        {">", MessageId::SyntaxError},     {"0>", MessageId::SyntaxError},   {"0", MessageId::SyntaxError},
        {"0>-1", MessageId::SyntaxError},  {"2>1", MessageId::SyntaxError},  {"0=1", MessageId::SyntaxError},
        {"\"0>1", MessageId::SyntaxError}, {"\"", MessageId::SyntaxError},   {"", MessageId::SyntaxError},
        {"   ", MessageId::SyntaxError},   {"0>4", MessageId::UndefinedState},
        {"0>99999999999", MessageId::UndefinedState},
    };
    for (const auto& [text, id] : cases) {
        sink.shown.clear();
        table.SetCell(3, 2, text);
        Normalize(3, 2);
        EXPECT_EQ(table.Cell(3, 2), "") << text;
        ASSERT_EQ(sink.shown.size(), 1u) << text;
        EXPECT_EQ(sink.shown[0].Id, id) << text;
    }
    EXPECT_TRUE(sink.shown[0].Args.Text.empty() && sink.shown[0].Args.Numbers.empty());
}

TEST_F(CommandCellTest, ErasingFreesOnlyTheCellsOwnMark)
{
    marks.Toggle(1, 1);
    marks.Toggle(2, 2);
    marks.Toggle(3, 1);
    table.SetCell(2, 2, "garbage");
    Normalize(2, 2);
    EXPECT_EQ(marks.Find(2, 2), -1);
    EXPECT_EQ(marks.Find(1, 1), 0);
    EXPECT_EQ(marks.Find(3, 1), 2);
    EXPECT_EQ(marks.UsedCount(), 2);

    // A good command keeps its mark.
    table.SetCell(1, 1, "1 > 2");
    Normalize(1, 1);
    EXPECT_EQ(marks.Find(1, 1), 0);
}

TEST_F(CommandCellTest, ReadCommandCellDoesNotCheckTheState)
{
    table.SetCell(1, 1, "0>9");
    EXPECT_EQ(ReadCommandCell(table, 1, 1, TapeAlphabet()), (Command{'0', '>', 9}));
    EXPECT_FALSE(ReadCommandCell(table, 1, 2, TapeAlphabet()));
    // Outside the table reads as an empty cell.
    EXPECT_FALSE(ReadCommandCell(table, 40, 1, TapeAlphabet()));
}

}  // namespace
