#include "MemoryGrid.h"
#include "ProgramValues.h"
#include "Tape.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TapeTest : public testing::Test {
protected:
    void SetUp() override
    {
        view = BindTape(grid);
        NumberTapeCells(grid);
    }

    TapeKeyResult Type(int col, char ch)
    {
        grid.SetCol(col);
        return TapeKey(view, ch, TapeAlphabet());
    }

    std::string Row1() const
    {
        std::string symbols;
        for (int c = 0; c < grid.ColCount(); ++c)
            symbols += grid.Cell(c, 1).empty() ? '.' : grid.Cell(c, 1)[0];
        return symbols;
    }

    MemoryGrid grid{1, 2, 0, 1};
    TapeView view;
};

TEST_F(TapeTest, BindAndNumber)
{
    EXPECT_EQ(grid.ColCount(), 999);
    EXPECT_EQ(view.First, -1);
    EXPECT_EQ(view.Last, -1);
    EXPECT_EQ(view.Grid, &grid);
    EXPECT_EQ(grid.Cell(0, 0), "1");
    EXPECT_EQ(grid.Cell(998, 0), "999");
}

struct KeyStep {
    int col;
    char ch;
    TapeKeyResult result;
    int first;
    int last;
};


TEST_F(TapeTest, KeyResultsAndExtents)
{
    const std::vector<std::vector<KeyStep>> sequences = {
        // A symbol on an empty tape.
        {{4, '1', TapeChanged, 4, 4}},
        // Emptying the first end moves it inward; emptying the only cell empties the tape.
        {{2, '0', TapeChanged, 2, 2}, {7, '0', TapeChanged, 2, 7}, {2, ' ', TapeChanged, 7, 7},
         {7, ' ', TapeEmptied, -1, -1}},
        // An inner cell emptied leaves the extent; then the last end moves down past the hole.
        {{2, '0', TapeChanged, 2, 2}, {5, '0', TapeChanged, 2, 5}, {7, '1', TapeChanged, 2, 7},
         {5, ' ', TapeUnchanged, 2, 7}, {7, ' ', TapeChanged, 2, 2}},
        // A space on an empty cell, and the same symbol typed again.
        {{3, ' ', TapeUnchanged, -1, -1}, {3, '1', TapeChanged, 3, 3}, {3, '1', TapeChanged, 3, 3}},
        // Characters outside the alphabet change nothing.
        {{3, '1', TapeChanged, 3, 3}, {3, 'a', NotInAlphabet, 3, 3}, {4, '2', NotInAlphabet, 3, 3},
         {4, '\b', NotInAlphabet, 3, 3}, {4, '\xb0', NotInAlphabet, 3, 3}, {4, '\0', NotInAlphabet, 3, 3}},
        // Both ends of the tape.
        {{0, '1', TapeChanged, 0, 0}, {998, '0', TapeChanged, 0, 998}, {0, ' ', TapeChanged, 998, 998},
         {998, ' ', TapeEmptied, -1, -1}},
    };
    for (size_t s = 0; s < sequences.size(); ++s) {
        SetUp();
        for (const auto& step : sequences[s]) {
            EXPECT_EQ(Type(step.col, step.ch), step.result) << "sequence " << s << " col " << step.col;
            EXPECT_EQ(view.First, step.first) << "sequence " << s << " col " << step.col;
            EXPECT_EQ(view.Last, step.last) << "sequence " << s << " col " << step.col;
        }
    }
}

TEST_F(TapeTest, KeyWritesTheCurrentCellOnly)
{
    Type(5, '1');
    Type(6, '0');
    Type(5, 'x');
    EXPECT_EQ(grid.Cell(5, 1), "1");
    EXPECT_EQ(grid.Cell(6, 1), "0");
    EXPECT_EQ(grid.Col(), 5);
    EXPECT_EQ(Row1().substr(0, 8), ".....10.");
}

TEST_F(TapeTest, CaptureAndRestore)
{
    Type(3, '1');
    Type(10, '0');
    Type(998, '1');
    Type(50, '1');
    Type(50, ' ');  // a hole inside the extent is not captured
    TapeSnapshot snapshot;
    CaptureTape(snapshot, view);
    EXPECT_EQ(snapshot.Count, 3);
    EXPECT_EQ(snapshot.Symbols, (std::vector<char>{'1', '0', '1'}));
    EXPECT_EQ(snapshot.Positions, (std::vector<int32_t>{3, 10, 998}));
    EXPECT_TRUE(IsValidSnapshot(snapshot));

    MemoryGrid other{1, 2, 0, 1};
    TapeView otherView = BindTape(other);
    otherView.Grid->SetCell(500, 1, "0");
    otherView.First = otherView.Last = 500;
    RestoreTape(snapshot, otherView);
    EXPECT_EQ(otherView.First, 3);
    EXPECT_EQ(otherView.Last, 998);
    EXPECT_EQ(other.Cell(3, 1), "1");
    EXPECT_EQ(other.Cell(10, 1), "0");
    EXPECT_EQ(other.Cell(998, 1), "1");
    EXPECT_EQ(other.Cell(500, 1), "");
    EXPECT_EQ(other.Cell(41, 0), "42");  // restoring numbers the header
    EXPECT_EQ(snapshot.Count, 3);        // and leaves the snapshot with its holder
}

TEST_F(TapeTest, EmptyTapeRoundTrip)
{
    TapeSnapshot snapshot;
    Type(4, '1');
    CaptureTape(snapshot, view);
    ASSERT_EQ(snapshot.Count, 1);

    TapeView empty = BindTape(*new MemoryGrid(1, 2, 0, 1));
    std::unique_ptr<Grid> owner(empty.Grid);
    CaptureTape(snapshot, empty);  // releases what it held first
    EXPECT_EQ(snapshot.Count, 0);
    EXPECT_TRUE(snapshot.Symbols.empty());
    RestoreTape(snapshot, view);
    EXPECT_EQ(view.First, -1);
    EXPECT_EQ(view.Last, -1);
    EXPECT_EQ(Row1(), std::string(999, '.'));

    ReleaseSnapshot(snapshot);
    ReleaseSnapshot(snapshot);
    EXPECT_EQ(snapshot.Count, 0);
}

TEST_F(TapeTest, SnapshotRuleIsCheckedBeforeRestoring)
{
    auto make = [](std::vector<char> symbols, std::vector<int32_t> positions, int32_t count) {
        TapeSnapshot s;
        s.Symbols = std::move(symbols);
        s.Positions = std::move(positions);
        s.Count = count;
        return s;
    };
    struct Case {
        TapeSnapshot snapshot;
        bool valid;
    };
    Case cases[] = {
        {make({}, {}, 0), true},
        {make({'1'}, {0}, 1), true},
        {make({'7', '0'}, {5, 998}, 2), true},  // symbols are not checked against the alphabet
        {make({'1', '1'}, {5, 5}, 2), false},
        {make({'1', '1'}, {6, 5}, 2), false},
        {make({'1'}, {-1}, 1), false},
        {make({'1'}, {999}, 1), false},
        {make({'1'}, {3}, 2), false},
        {make({'1', '0'}, {3}, 2), false},
        {make({}, {}, -1), false},
        {make(std::vector<char>(1000, '1'), std::vector<int32_t>(1000, 0), 1000), false},
    };
    Type(20, '1');
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(IsValidSnapshot(cases[i].snapshot), cases[i].valid) << i;
        if (!cases[i].valid) {
            EXPECT_THROW(RestoreTape(cases[i].snapshot, view), std::invalid_argument) << i;
            EXPECT_EQ(grid.Cell(20, 1), "1") << "a refused snapshot leaves the tape as it was";
        }
    }
}

TEST(TapeScroll, MovesFollowTheHead)
{
    struct Case {
        int32_t head;
        std::array<int32_t, 3> moves;
    };
    const Case cases[] = {
        {0, {8, 0, 0}},       {7, {15, 0, 7}},      {8, {16, 0, 8}},      {9, {17, 1, 9}},
        {500, {508, 492, 500}}, {990, {998, 982, 990}}, {991, {998, 983, 991}}, {994, {998, 986, 994}},
        {998, {998, 990, 998}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TapeScrollMoves(c.head), c.moves) << c.head;
}

TEST(TapeScroll, EndsOnTheHeadAndRepaints)
{
    MemoryGrid grid{999, 2, 0, 1};
    std::vector<int> visited;
    grid.SetBeforeMove([&](int col, int) { visited.push_back(col); });
    ScrollTapeToHead(grid, 500);
    EXPECT_EQ(visited, (std::vector<int>{508, 492, 500}));
    EXPECT_EQ(grid.Col(), 500);
    EXPECT_EQ(grid.RepaintCount(), 1);
}

}  // namespace
