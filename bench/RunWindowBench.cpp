// The run through the real main window (offscreen): displayed steps a second
// at full speed, the time from a click on Pause to the suspended run, the
// resident memory over a long run, and the time to close the window during
// the longest wait, and Pause in an instant run. Prints its figures.
// Usage: run_window_bench [steps]
#include "GridWidget.h"
#include "MessageBoxSink.h"
#include "Unit1.h"
#include "Unit1Run.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace {

class QuietMessages : public MessageSink {
public:
    void Show(MessageId, const std::string&) override {}
};

long ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

void PumpUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

std::unique_ptr<TForm1> NewWindow()
{
    auto form = std::make_unique<TForm1>();
    form->show();
    (void)QTest::qWaitForWindowExposed(form.get());
    // Back and forth between cells 9 and 10 for ever, flipping their bits.
    form->SGProg->SetCell(2, 1, "1>2");
    form->SGProg->SetCell(2, 2, "0>2");
    form->SGProg->SetCell(3, 1, "1<1");
    form->SGProg->SetCell(3, 2, "0<1");
    form->MFast->trigger();
    return form;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::setvbuf(stdout, nullptr, _IONBF, 0);  // each figure shows as it is measured
    const long longRun = argc > 1 ? std::atol(argv[1]) : 1'000'000;
    QApplication app(argc, argv);
    QuietMessages quiet;
    SetMessages(&quiet);

    {
        auto form = NewWindow();
        RunControl& control = form->Run->Control;
        // Displayed steps a second: every step painted before the next.
        form->TBRun->trigger();
        PumpUntil([&] { return form->State.StepCount >= 1000; });
        const int64_t first = form->State.StepCount;
        QElapsedTimer timer;
        timer.start();
        PumpUntil([&] { return timer.elapsed() >= 3000; });
        const double rate = (form->State.StepCount - first) * 1000.0 / static_cast<double>(timer.elapsed());
        std::printf("displayed steps at speed 0 through the window:  %10.0f steps/s (target >= 10,000)\n", rate);

        // Pause latency: from the click to the suspended run.
        std::vector<double> latencies;
        for (int i = 0; i < 1000; ++i) {
            if (!control.WorkerActive())
                form->TBRun->trigger();
            const int64_t from = form->State.StepCount;
            PumpUntil([&] { return form->State.StepCount >= from + 3; });
            const auto start = std::chrono::steady_clock::now();
            form->TBPause->trigger();
            PumpUntil([&] { return !control.WorkerActive(); });
            latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(latencies.begin(), latencies.end());
        std::printf("Pause at speed 0, click to suspended run:       p50 %.3f ms, p99 %.3f ms, max %.3f ms (p99 target <= 20 ms)\n",
                    latencies[499], latencies[989], latencies.back());
        form->TBStop->trigger();
        PumpUntil([&] { return !form->State.Running; });
    }

    {
        // Resident memory over a long displayed run.
        auto form = NewWindow();
        form->TBRun->trigger();
        PumpUntil([&] { return form->State.StepCount >= 1000; });
        const long before = ResidentKiB();
        QElapsedTimer timer;
        timer.start();
        PumpUntil([&] { return form->State.StepCount >= longRun; });
        const long after = ResidentKiB();
        std::printf("resident memory over %ld displayed steps:     %ld KiB at the start, %ld KiB at the end (%.1f s)\n",
                    longRun, before, after, static_cast<double>(timer.elapsed()) / 1000.0);
        form->TBStop->trigger();
        PumpUntil([&] { return !form->State.Running; });
    }

    {
        // Closing the window in the middle of the 1.8 s wait of speed 3.
        auto form = NewWindow();
        form->MSlowless->trigger();
        form->TBRun->trigger();
        PumpUntil([&] { return form->Run->Control.WorkerHandoff().SleepLog().size() == 1; });
        const auto start = std::chrono::steady_clock::now();
        form->close();
        form.reset();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("closing the window during the speed-3 wait:    %.3f ms (well under 2 s)\n", ms);
    }
    {
        // Pause in an instant run of a counter that never repeats: from the
        // click to the suspended run shown, tape and table written back.
        auto form = NewWindow();
        form->AddCClick();
        const char* cells[][3] = {{"2", "2", "0<2"}, {"2", "1", "1>3"}, {"3", "2", "1<1"}, {"3", "1", "1<1"},
                                  {"4", "2", "1>4"}, {"4", "1", "0<1"}, {"5", "1", "0>3"}, {"5", "2", "1>3"}};
        for (const auto& c : cells)
            form->SGProg->SetCell(std::atoi(c[0]), std::atoi(c[1]), c[2]);
        form->State.HeadCell = 900;
        RunControl& control = form->Run->Control;
        std::vector<double> latencies;
        for (int i = 0; i < 300; ++i) {
            form->TBRunInstant->trigger();
            QElapsedTimer running;
            running.start();
            PumpUntil([&] { return running.elapsed() >= 2 + i % 20; });
            const auto start = std::chrono::steady_clock::now();
            form->TBPause->trigger();
            PumpUntil([&] { return !control.WorkerActive(); });
            latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(latencies.begin(), latencies.end());
        std::printf("Pause in an instant run, click to suspended:   p50 %.3f ms, p99 %.3f ms, max %.3f ms (p99 target <= 20 ms)\n",
                    latencies[149], latencies[296], latencies.back());
        std::printf("  after %lld steps in all\n", static_cast<long long>(form->State.StepCount));
        form->TBStop->trigger();
        PumpUntil([&] { return !form->State.Running; });
    }
    SetMessages(nullptr);
    return 0;
}
