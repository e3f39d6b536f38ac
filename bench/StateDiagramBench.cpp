// The state diagram's window beside a run and a big table, through the real
// windows: displayed steps a second at speed 0 with the diagram hidden and
// shown (it reads the run at the display rate only), and for a 200-state
// program the time from the last edit to the new picture with the longest
// pause of the UI thread meanwhile (the layout runs on its worker).
// Offscreen unless QT_QPA_PLATFORM says otherwise (xcb under Xvfb measures
// what a user gets).
#include "Application.h"
#include "BenchSinks.h"
#include "GridWidget.h"
#include "KnownMachines.h"
#include "MessageBoxSink.h"
#include "ProgramTable.h"
#include "QuestionBox.h"
#include "StateDiagramWindow.h"
#include "Unit1.h"
#include "Unit1Run.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

void PumpUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

double StepsPerSecond(TForm1& form, int ms)
{
    form.TBRun->trigger();
    PumpUntil([&] { return form.State.StepCount >= 1000; });
    const int64_t first = form.State.StepCount;
    QElapsedTimer timer;
    timer.start();
    PumpUntil([&] { return timer.elapsed() >= ms; });
    const double rate = static_cast<double>(form.State.StepCount - first) * 1000.0 / static_cast<double>(timer.elapsed());
    form.TBStop->trigger();
    PumpUntil([&] { return !form.State.Running; });
    return rate;
}

void FillTable(GridWidget& table, int states, bool random)
{
    while (StateColumnCount(table) < states)
        AddStateColumns(table, 1);
    std::mt19937 rng(14);
    std::uniform_int_distribution<int> any(0, states - 1);
    std::uniform_int_distribution<int> near(-3, 3);
    for (int col = 1; col <= states; ++col)
        for (int row = 1; row < table.RowCount(); ++row) {
            const int next = random ? any(rng) : std::clamp(col - 1 + (row == 1 ? 1 : near(rng)), 0, states - 1);
            table.SetCell(col, row, std::string(1, "01"[rng() % 2]) + "<>!"[rng() % 3] + std::to_string(next));
        }
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    TuringApplication app(argc, argv);
    SilentSink quiet;
    SetMessages(&quiet);
    DontSave dontSave;
    SetQuestions(&dontSave);
    std::unique_ptr<TForm1> form(StartUp());
    form->show();
    (void)QTest::qWaitForWindowExposed(form.get());
    auto* diagram = form->findChild<StateDiagramWindow*>(QStringLiteral("StateDiagramWindow"));

    // Back and forth between two cells for ever.
    for (const KnownCommand& c : kTwoCellsFlipped)
        form->SGProg->SetCell(c.State + 1, c.Row, c.Text);
    form->MFast->trigger();
    std::printf("QPA platform: %s\n", qPrintable(QGuiApplication::platformName()));
    // Alternating rounds, medians: other work on the machine moves single figures.
    std::vector<double> hidden;
    std::vector<double> shown;
    for (int round = 0; round < 5; ++round) {
        diagram->hide();
        hidden.push_back(StepsPerSecond(*form, 2000));
        diagram->ShowDiagram();
        (void)QTest::qWaitForWindowExposed(diagram);
        PumpUntil([&] { return !diagram->LayoutPending(); });
        shown.push_back(StepsPerSecond(*form, 2000));
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("displayed steps/s at speed 0, median of 5: diagram hidden %8.0f, shown %8.0f (%+.1f%%)\n",
                median(hidden), median(shown), (median(shown) / median(hidden) - 1) * 100);

    for (bool random : {false, true}) {
        form->TBNewClick();
        PumpUntil([&] { return !diagram->LayoutPending(); });
        // Ticks of a 1 ms timer show how long the UI thread was busy at a time.
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 longest = 0;
        QTimer ticks;
        ticks.setInterval(1);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            longest = std::max(longest, clock.elapsed() - last);
            last = clock.elapsed();
        });
        FillTable(*form->SGProg, 200, random);
        const qint64 edited = clock.elapsed();
        last = edited;
        ticks.start();
        PumpUntil([&] { return !diagram->LayoutPending(); });
        const qint64 shown = clock.elapsed();
        ticks.stop();
        std::printf("200 states (%s, %zu arrows): filling %lld ms, last edit to new picture %lld ms, longest UI pause %lld ms\n",
                    random ? "random" : "chain", diagram->Graph().Edges.size(), static_cast<long long>(edited),
                    static_cast<long long>(shown - edited), static_cast<long long>(longest));
    }
    SetMessages(nullptr);
    SetQuestions(nullptr);
    return 0;
}
