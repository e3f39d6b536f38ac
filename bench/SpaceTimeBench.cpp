// The run's history in the window: displayed steps a second with and without
// the record (and with the diagram open, following the run), and the time to
// draw the diagram of a million steps. Prints its figures.
#include "FastEngine.h"
#include "GridWidget.h"
#include "KnownMachines.h"
#include "MessageBoxSink.h"
#include "RecordedRun.h"
#include "SpaceTimeWindow.h"
#include "Unit1.h"
#include "Unit1Run.h"

#include "BenchTiming.h"
#include "PictureExport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

void PumpUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Displayed steps a second at speed 0 over two seconds.
double Displayed(bool recording, bool diagram)
{
    auto form = std::make_unique<TForm1>();
    form->show();
    (void)QTest::qWaitForWindowExposed(form.get());
    for (const KnownCommand& c : kTwoCellsFlipped)
        form->SGProg->SetCell(c.State + 1, c.Row, c.Text);
    form->MFast->trigger();
    form->Run->Engine.RecordSteps = recording;
    if (diagram)
        form->TBSpaceTime->trigger();
    form->TBRun->trigger();
    PumpUntil([&] { return form->State.StepCount >= 1000; });
    const int64_t first = form->State.StepCount;
    QElapsedTimer timer;
    timer.start();
    PumpUntil([&] { return timer.elapsed() >= 2000; });
    const double rate = static_cast<double>(form->State.StepCount - first) * 1000.0 / static_cast<double>(timer.elapsed());
    form->TBStop->trigger();
    PumpUntil([&] { return !form->State.Running; });
    return rate;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    QApplication app(argc, argv);
    SilentSink quiet;
    SetMessages(&quiet);

    // The best of three, taken in turns: the machine is shared.
    double without = 0, with = 0, open = 0;
    for (int round = 0; round < 3; ++round) {
        without = std::max(without, Displayed(false, false));
        with = std::max(with, Displayed(true, false));
        open = std::max(open, Displayed(true, true));
    }
    std::printf("displayed steps at speed 0: without record %8.0f steps/s, with %8.0f (%+.1f %%), with the diagram "
                "open %8.0f (%+.1f %%)\n",
                without, with, 100.0 * (with / without - 1), open, 100.0 * (open / without - 1));

    // A million steps of a binary counter: a diagram with structure at every scale.
    Program program(3, "01");
    program.SetCommand(1, 1, {'0', '<', 1});
    program.SetCommand(1, 0, {'1', '>', 2});
    program.SetCommand(2, 0, {'0', '>', 2});
    program.SetCommand(2, 1, {'1', '<', 1});
    Configuration config = StartConfiguration("1", 39, 40);
    RunOptions options;
    options.MaxSteps = 1'000'000;
    options.DetectLoops = false;
    RunRecord record;
    RunMachineRecorded(program, config, options, record);
    std::printf("diagram of %lld steps over cells %d..%d:\n", static_cast<long long>(record.StepCount()),
                record.MinCell() + 1, record.MaxCell() + 1);

    const QSize window(800, 600);
    const SpaceTimeView fit = SpaceTime::Fit(record, window);
    std::printf("  the whole run fitted into 800 x 600 (body):        %8.2f ms\n",
                BestMs(5, [&] { (void)SpaceTime::RenderBody(record, window, fit); }));
    SpaceTimeView pixel;
    pixel.Top = static_cast<double>(record.StepCount()) / 2;
    std::printf("  800 x 600 at one pixel a cell, mid-run:             %8.2f ms\n",
                BestMs(5, [&] { (void)SpaceTime::RenderBody(record, window, pixel); }));
    std::printf("  800 x 600 with the axes, as the window paints it:   %8.2f ms\n", BestMs(5, [&] {
                    QImage image(window, QImage::Format_RGB32);
                    QPainter painter(&image);
                    SpaceTime::Paint(painter, record, QRect(QPoint(0, 0), window), SpaceTime::Fit(record, window - QSize(SpaceTime::LeftAxis(record), SpaceTime::kTopAxis)));
                }));
    const QString dir = QDir::tempPath();
    std::printf("  export PNG 1600 x 1200:                             %8.2f ms\n", BestMs(3, [&] {
                    (void)SpaceTime::ExportPng(record, dir + QStringLiteral("/spacetime_bench.png"), QSize(1600, 1200));
                }));
    std::printf("  export PNG at the biggest size, %d x %d:          %8.2f ms\n", kMaxExportSide, kMaxExportSide,
                BestMs(1, [&] {
                    (void)SpaceTime::ExportPng(record, dir + QStringLiteral("/spacetime_bench.png"),
                                               QSize(kMaxExportSide, kMaxExportSide));
                }));
    std::printf("  export SVG 800 x 600:                               %8.2f ms\n", BestMs(3, [&] {
                    (void)SpaceTime::ExportSvg(record, dir + QStringLiteral("/spacetime_bench.svg"), window);
                }));
    QFile::remove(dir + QStringLiteral("/spacetime_bench.png"));
    QFile::remove(dir + QStringLiteral("/spacetime_bench.svg"));
    SetMessages(nullptr);
    return 0;
}
