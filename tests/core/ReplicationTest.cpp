#include "DocumentTable.h"
#include "ProgramTable.h"
#include "RecordingSink.h"
#include "Replication.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Four state columns; row 1 (symbol "0") and row 2 (symbol "1") start as given.
using Rows = std::vector<std::vector<std::string>>;

const Rows kStart = {
    {"0<3", "", "junk", "1 > 2"},
    {"1!0", "0>7", "", "\"1\"<1"},
};

struct Table : DocumentTable {
    explicit Table(const Rows& rows) : DocumentTable(static_cast<int>(rows[0].size()))
    {
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                SetCell(static_cast<int>(c + 1), static_cast<int>(r + 1), rows[r][c]);
    }
};

// OK of the dialog at the current cell of the grid that shows the table.
bool ReplicateCommand(Table& table, std::string_view sample, const ReplicationOptions& options, MessageSink& sink)
{
    return ReplicateCommand(table.Document, table.State(), table.Symbol(), sample, options, sink);
}

Rows Cells(const Grid& table)
{
    Rows rows(static_cast<size_t>(table.RowCount() - 1));
    for (int r = 1; r < table.RowCount(); ++r)
        for (int c = 1; c < table.ColCount(); ++c)
            rows[static_cast<size_t>(r - 1)].push_back(table.Cell(c, r));
    return rows;
}

ReplicationOptions Options(char scope, bool symb, bool rot, bool stat, bool cb1)
{
    ReplicationOptions o;
    o.AllCol = scope == 'C';
    o.AllRow = scope == 'R';
    o.AllTable = scope == 'T';
    o.CSymb = symb;
    o.CRot = rot;
    o.CStat = stat;
    o.CB1 = cb1;
    return o;
}

struct Case {
    const char* name;
    const char* sample;
    ReplicationOptions options;
    int col, row;  // the current cell when OK is pressed
    Rows expected;
};

class ReplicationCases : public testing::TestWithParam<Case> {};

TEST_P(ReplicationCases, WritesTheScope)
{
    const Case& c = GetParam();
    Table table(kStart);
    table.Select(c.col, c.row);
    RecordingSink sink;
    EXPECT_TRUE(ReplicateCommand(table, c.sample, c.options, sink));
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_EQ(Cells(table), c.expected);
    EXPECT_EQ(table.Cell(0, 0), "A/Q");
    EXPECT_EQ(table.Cell(4, 0), "Q3");
}

INSTANTIATE_TEST_SUITE_P(
    Scopes, ReplicationCases,
    testing::Values(
        // Only the next state changes in valid commands; empty and invalid cells get the sample.
        Case{"ColumnNextStateOnly", "1>2", Options('C', false, false, true, true), 3, 2,
             {{"0<3", "", "1>2", "1 > 2"}, {"1!0", "0>7", "1>2", "\"1\"<1"}}},
        Case{"ColumnWithoutCB1", "1>2", Options('C', false, false, true, false), 3, 1,
             {{"0<3", "", "junk", "1 > 2"}, {"1!0", "0>7", "", "\"1\"<1"}}},
        Case{"ColumnOfValidCommands", "1>2", Options('C', false, false, true, true), 4, 1,
             {{"0<3", "", "junk", "1>2"}, {"1!0", "0>7", "", "1<2"}}},
        // The next state 7 names no column, and is kept when CStat is off.
        Case{"RowKeepsMissingState", "0<1", Options('R', true, true, false, false), 2, 2,
             {{"0<3", "", "junk", "1 > 2"}, {"0<0", "0<7", "", "0<1"}}},
        Case{"RowMoveOnly", "!2", Options('R', false, true, false, true), 1, 1,
             {{"0!3", " !2", " !2", "1!2"}, {"1!0", "0>7", "", "\"1\"<1"}}},
        Case{"TableAllBoxes", "0>3", Options('T', true, true, true, true), 1, 1,
             {{"0>3", "0>3", "0>3", "0>3"}, {"0>3", "0>3", "0>3", "0>3"}}},
        // CB1 gives empty cells the whole sample whatever the field boxes say.
        Case{"TableNoFieldBoxes", "1<0", Options('T', false, false, false, true), 2, 2,
             {{"0<3", "1<0", "1<0", "1>2"}, {"1!0", "0>7", "1<0", "1<1"}}},
        // A move-only sample with CSymb gives every target a blank symbol.
        Case{"MoveOnlySampleBlanksSymbols", ">1", Options('C', true, true, true, true), 1, 2,
             {{" >1", "", "junk", "1 > 2"}, {" >1", "0>7", "", "\"1\"<1"}}},
        Case{"SampleNotYetValidated", "  1 > 2", Options('C', true, true, true, true), 2, 1,
             {{"0<3", "1>2", "junk", "1 > 2"}, {"1!0", "1>2", "", "\"1\"<1"}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
    const char* sample;
    MessageId message;
};

class ReplicationErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(ReplicationErrors, ReportedAndNothingWritten)
{
    Table table(kStart);
    table.Select(2, 1);
    RecordingSink sink;
    EXPECT_FALSE(ReplicateCommand(table, GetParam().sample, Options('T', true, true, true, true), sink));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].Id, GetParam().message);
    EXPECT_TRUE(sink.shown[0].Args.Text.empty() && sink.shown[0].Args.Numbers.empty());
    EXPECT_EQ(Cells(table), kStart);
}

INSTANTIATE_TEST_SUITE_P(Samples, ReplicationErrors,
                         testing::Values(ErrorCase{"", MessageId::SyntaxError},
                                         ErrorCase{"2>1", MessageId::SyntaxError},
                                         ErrorCase{"   ", MessageId::SyntaxError},
                                         ErrorCase{"0>", MessageId::SyntaxError},
                                         ErrorCase{"0>4", MessageId::UndefinedState},
                                         ErrorCase{">99999999999", MessageId::UndefinedState}));

TEST(ReplicationTest, LastStateIsAccepted)
{
    Table table(kStart);
    RecordingSink sink;
    EXPECT_TRUE(ReplicateCommand(table, "0>3", Options('C', true, true, true, true), sink));
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_EQ(table.Cell(1, 1), "0>3");
}

TEST(ReplicationTest, TheStateLimitFollowsTheTableWidth)
{
    // After a column is added, Q4 exists and may be named.
    Table table(kStart);
    table.Document.SetStateCount(5);
    table.Select(5, 1);
    RecordingSink sink;
    EXPECT_TRUE(ReplicateCommand(table, "1<4", Options('C', true, true, true, true), sink));
    EXPECT_EQ(table.Cell(5, 1), "1<4");
    EXPECT_EQ(table.Cell(5, 2), "1<4");
    EXPECT_EQ(table.Cell(4, 1), "1 > 2");
}

}  // namespace
