#include "UiTestSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

namespace {

// What the window shows after painting only what changed must be what a full
// painting of the same state gives: the grids repaint cell by cell and blit
// when they scroll, and a run batches the tape's moves.
class Painting : public MainWindow {
protected:
    // The viewport as it stands in the window's backing store.
    static QImage Shown(GridWidget* grid)
    {
        QCoreApplication::processEvents();
        const QPoint at = grid->viewport()->mapTo(grid->window(), QPoint(0, 0));
        const QImage window = grid->screen()->grabWindow(grid->window()->winId()).toImage();
        return window.copy(QRect(at, grid->viewport()->size()));
    }
    // The viewport painted afresh from its cells.
    static QImage Fresh(GridWidget* grid) { return grid->viewport()->grab().toImage(); }

    void ExpectShownAsFresh(GridWidget* grid, int step)
    {
        const QImage shown = Shown(grid).convertToFormat(QImage::Format_RGB32);
        const QImage fresh = Fresh(grid).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), fresh.size());
        EXPECT_TRUE(shown == fresh) << grid->objectName().toStdString() << " differs after step " << step;
    }
};

TEST_F(Painting, StepsShowWhatAFullPaintingShows)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "reads the window back from the offscreen platform";
    Action("MFast")->trigger();
    // Q1 writes "1" and moves right for ever; Q2 (reached on a "1") moves left.
    Table()->SetCell(2, 1, "1>1");
    Table()->SetCell(2, 2, "0<2");
    Table()->SetCell(3, 2, "1>1");
    Table()->SetCell(3, 1, "1>1");
    for (int step = 1; step <= 30; ++step) {
        ClickButton("TBTrace");
        ExpectShownAsFresh(Tape(), step);
        ExpectShownAsFresh(Table(), step);
    }
    ClickButton("TBStop");
    ExpectShownAsFresh(Tape(), 31);
    ExpectShownAsFresh(Table(), 31);
}

}  // namespace
