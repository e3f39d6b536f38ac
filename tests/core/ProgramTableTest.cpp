#include "MemoryGrid.h"
#include "ProgramTable.h"
#include "ProgramValues.h"

#include <gtest/gtest.h>

namespace {

class ProgramTableTest : public testing::Test {
protected:
    void SetUp() override
    {
        LayoutSingleStateTable(table, TapeAlphabet());
        AddStateColumns(table, 3);
    }

    std::vector<std::string> Headers() const
    {
        std::vector<std::string> h;
        for (int c = 0; c < table.ColCount(); ++c)
            h.push_back(table.Cell(c, 0));
        return h;
    }

    void Fill()
    {
        for (int c = 1; c < table.ColCount(); ++c)
            for (int r = 1; r < table.RowCount(); ++r)
                table.SetCell(c, r, "0>" + std::to_string(c));
    }

    MemoryGrid table{2, 2, 1, 1};
};

TEST_F(ProgramTableTest, DefaultLayout)
{
    EXPECT_EQ(table.ColCount(), 5);
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(Headers(), (std::vector<std::string>{"A/Q", "Q0", "Q1", "Q2", "Q3"}));
    EXPECT_EQ(table.Cell(0, 1), "0");
    EXPECT_EQ(table.Cell(0, 2), "1");
    for (int c = 1; c < 5; ++c)
        for (int r = 1; r < 3; ++r)
            EXPECT_EQ(table.Cell(c, r), "");
}

TEST_F(ProgramTableTest, AddAndRemoveReturnValues)
{
    AddStateColumns(table, 1);
    EXPECT_EQ(Headers().back(), "Q4");
    const bool results[] = {false, false, false, true, true};
    for (bool expected : results)
        EXPECT_EQ(RemoveStateColumns(table, 1), expected);
    EXPECT_EQ(Headers(), (std::vector<std::string>{"A/Q", "Q0"}));

    AddStateColumns(table, 3);
    EXPECT_TRUE(RemoveStateColumns(table, 3));
    EXPECT_EQ(StateColumnCount(table), 1);
    EXPECT_TRUE(RemoveStateColumns(table, 5));
}

TEST_F(ProgramTableTest, NonPositiveCountsChangeNothing)
{
    AddStateColumns(table, 0);
    AddStateColumns(table, -1);
    EXPECT_EQ(StateColumnCount(table), 4);
    EXPECT_FALSE(RemoveStateColumns(table, 0));
    EXPECT_FALSE(RemoveStateColumns(table, -3));
    EXPECT_EQ(StateColumnCount(table), 4);
}

TEST_F(ProgramTableTest, RemovedColumnComesBackEmpty)
{
    Fill();
    EXPECT_FALSE(RemoveStateColumns(table, 2));
    AddStateColumns(table, 2);
    EXPECT_EQ(Headers(), (std::vector<std::string>{"A/Q", "Q0", "Q1", "Q2", "Q3"}));
    EXPECT_EQ(table.Cell(2, 1), "0>2");
    for (int c : {3, 4})
        for (int r : {1, 2})
            EXPECT_EQ(table.Cell(c, r), "") << c << "," << r;
}

TEST_F(ProgramTableTest, ClearingKeepsHeaders)
{
    const auto headers = Headers();
    Fill();
    ClearTableColumn(table, 2);
    EXPECT_EQ(table.Cell(2, 1), "");
    EXPECT_EQ(table.Cell(2, 2), "");
    EXPECT_EQ(table.Cell(3, 1), "0>3");
    ClearTableRow(table, 1);
    for (int c = 1; c < 5; ++c)
        EXPECT_EQ(table.Cell(c, 1), "");
    EXPECT_EQ(table.Cell(4, 2), "0>4");
    ClearProgramTable(table);
    for (int c = 1; c < 5; ++c)
        EXPECT_EQ(table.Cell(c, 2), "");
    EXPECT_EQ(Headers(), headers);
    EXPECT_EQ(table.Cell(0, 1), "0");
    EXPECT_EQ(table.Cell(0, 2), "1");
}

}  // namespace
