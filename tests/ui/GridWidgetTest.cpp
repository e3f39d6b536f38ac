#include "UiTestSupport.h"

#include <QLineEdit>
#include <QWheelEvent>

namespace {

// The grid on its own: scrolling by whole cells and the before-move hook.
class Grid : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        grid = std::make_unique<GridWidget>(100, 2, 0, 1);
        grid->SetDefaultColWidth(30);
        grid->SetDefaultRowHeight(20);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->resize(31 * 10 + 2 * grid->frameWidth(), 80);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }
    std::unique_ptr<GridWidget> grid;
};

TEST_F(Grid, ScrollsOnlyAsFarAsNeeded)
{
    grid->Select(9, 1);
    EXPECT_EQ(grid->LeftCol(), 0);
    grid->Select(10, 1);
    EXPECT_EQ(grid->LeftCol(), 1);
    grid->Select(5, 1);
    EXPECT_EQ(grid->LeftCol(), 1);
    grid->Select(0, 1);
    EXPECT_EQ(grid->LeftCol(), 0);
    grid->Select(99, 1);
    EXPECT_EQ(grid->LeftCol(), 90);
}

TEST_F(Grid, EveryMoveRunsTheHookFirst)
{
    std::vector<std::pair<int, int>> moves;
    grid->SetBeforeMove([&](int col, int row) {
        EXPECT_EQ(grid->Col(), moves.empty() ? 0 : moves.back().first);  // still the old cell
        moves.emplace_back(col, row);
    });
    grid->setFocus();
    ClickCell(grid.get(), 3, 1);
    ClickCell(grid.get(), 3, 1);
    QTest::keyClick(grid.get(), Qt::Key_Right);
    ClickCell(grid.get(), 5, 0);  // header: no move
    grid->SetCol(4);  // already there: no move
    grid->SetCol(7);
    const std::vector<std::pair<int, int>> expected{{3, 1}, {3, 1}, {4, 1}, {7, 1}};
    EXPECT_EQ(moves, expected);
}

TEST_F(Grid, ADisabledGridTakesNoInputButKeepsItsCell)
{
    grid->setFocus();
    grid->SetEnabled(false);
    ClickCell(grid.get(), 3, 1);
    QTest::keyClick(grid.get(), Qt::Key_Right);
    EXPECT_EQ(grid->Col(), 0);
    grid->SetCol(6);  // the program still moves it
    EXPECT_EQ(grid->Col(), 6);
    EXPECT_TRUE(grid->hasFocus());
    grid->SetEnabled(true);
    QTest::keyClick(grid.get(), Qt::Key_Right);
    EXPECT_EQ(grid->Col(), 7);
}

TEST_F(Grid, ADisabledGridTakesNoFocus)
{
    QLineEdit other(grid.get());
    other.move(0, 60);
    other.show();
    other.setFocus();
    int entered = 0;
    grid->SetEnter([&] { ++entered; });
    grid->SetEnabled(false);
    ClickCell(grid.get(), 3, 1);
    EXPECT_TRUE(other.hasFocus());
    EXPECT_EQ(entered, 0);
    grid->SetEnabled(true);
    ClickCell(grid.get(), 3, 1);
    EXPECT_EQ(entered, 1);
}

TEST_F(Grid, TheWheelScrollsASidewaysGridSideways)
{
    const QPointF at = grid->CellRect(2, 1).center();
    QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &wheel);
    EXPECT_GT(grid->LeftCol(), 0);
    EXPECT_EQ(grid->Col(), 0);  // scrolling is no selection
}

}  // namespace
