#include "StatusPanel.h"
#include "UiTestSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What the window shows after painting only what changed must be what a full
// painting of the same state gives: the grids repaint cell by cell and blit
// when they scroll, and a run batches the tape's moves.
class Painting : public MainWindow {
protected:
    // A widget as it stands in the window's backing store.
    static QImage Shown(QWidget* widget)
    {
        QCoreApplication::processEvents();
        const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
        const QImage window = widget->screen()->grabWindow(widget->window()->winId()).toImage();
        return window.copy(QRect(at, widget->size()));
    }

    static void ExpectShownAsFresh(QWidget* widget, const std::string& name, int step)
    {
        const QImage shown = Shown(widget).convertToFormat(QImage::Format_RGB32);
        // Painted afresh, all of it.
        const QImage fresh = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), fresh.size());
        EXPECT_TRUE(shown == fresh) << name << " differs after step " << step;
    }
    static void ExpectShownAsFresh(GridWidget* grid, int step)
    {
        ExpectShownAsFresh(grid->viewport(), grid->objectName().toStdString(), step);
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

// A run that goes back and forth scrolls the tape one cell each way at every
// step: the scroll bar repaints only where its thumb was and is, the step
// panel at every step.
TEST_F(Painting, ScrollBarAndStatusPanelsShowWhatAFullPaintingShows)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "reads the window back from the offscreen platform";
    Action("MFast")->trigger();
    // Between cells 9 and 10 for ever; the view follows eight cells either side.
    Table()->SetCell(2, 1, "1>2");
    Table()->SetCell(2, 2, "0>2");
    Table()->SetCell(3, 1, "1<1");
    Table()->SetCell(3, 2, "0<1");
    QScrollBar* bar = Tape()->horizontalScrollBar();
    std::vector<StatusPanel*> panels;
    for (StatusPanel* panel : form->findChildren<StatusPanel*>())
        if (panel->window() == form.get())
            panels.push_back(panel);
    ASSERT_EQ(panels.size(), 4u);
    std::vector<int> thumbAt;
    for (int step = 1; step <= 12; ++step) {
        ClickButton("TBTrace");
        thumbAt.push_back(bar->value());
        ExpectShownAsFresh(bar, "the tape's scroll bar", step);
        for (StatusPanel* panel : panels)
            ExpectShownAsFresh(panel, "a status panel", step);
    }
    // The bar did move, both ways.
    EXPECT_NE(*std::min_element(thumbAt.begin(), thumbAt.end()), *std::max_element(thumbAt.begin(), thumbAt.end()));
    ClickButton("TBStop");
    ExpectShownAsFresh(bar, "the tape's scroll bar", 13);
}

}  // namespace
