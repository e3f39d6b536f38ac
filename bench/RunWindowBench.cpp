// The run through the real main window: displayed steps a second at full
// speed with the CPU time they cost, the time from a click on Pause to the
// suspended run, the resident memory over a long run, the time to close the
// window during the longest wait, and Pause in an instant run. Prints its
// figures.
//
// Usage: run_window_bench [steps]
// measures twice, one platform after the other: offscreen, where nothing
// reaches a display, and xcb on an Xvfb it starts itself (or on $DISPLAY when
// there is no Xvfb), which is what a user's window costs; then the displayed
// steps once more on xcb with an AT-SPI listener, as under a screen reader.
// A platform that cannot be had is skipped with a note.
// run_window_bench --here [steps] measures once on the platform Qt picks.
#include "Application.h"
#include "BenchSinks.h"
#include "GridWidget.h"
#include "KnownMachines.h"
#include "MessageBoxSink.h"
#include "QuestionBox.h"
#include "Unit1.h"
#include "Unit1Run.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

long ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// CPU seconds, user and system, of the whole process or of the calling thread.
double CpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// CPU seconds of another process (the X server), or -1 when it cannot be read.
double ProcessCpuSeconds(long pid)
{
    if (pid <= 0)
        return -1;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return -1;
    // The fields after the command name, which is in parentheses: state is
    // the 3rd field, utime and stime the 14th and 15th.
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::vector<std::string> fields;
    size_t at = close + 2;
    while (at < line.size()) {
        const auto end = line.find(' ', at);
        fields.push_back(line.substr(at, end - at));
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    if (fields.size() < 13)
        return -1;
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return (std::stod(fields[11]) + std::stod(fields[12])) / ticks;
}

// Handles events as the program's own event loop does, sleeping while there
// is nothing to do, until the condition holds. A timer wakes it now and then
// to look at conditions that no event announces.
void PumpUntil(const std::function<bool()>& done)
{
    QTimer tick;
    tick.start(1);
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

std::unique_ptr<TForm1> NewWindow()
{
    std::unique_ptr<TForm1> form(StartUp());
    form->show();
    (void)QTest::qWaitForWindowExposed(form.get());
    // Back and forth between cells 9 and 10 for ever, flipping their bits.
    for (const KnownCommand& c : kTwoCellsFlipped)
        form->SGProg->SetCell(c.State + 1, c.Row, c.Text);
    form->MFast->trigger();
    return form;
}

int MeasureHere(int argc, char** argv, long longRun)
{
    TuringApplication app(argc, argv);
    SilentSink quiet;
    SetMessages(&quiet);
    DontSave dontSave;
    SetQuestions(&dontSave);
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
    const long xServer = std::atol(qgetenv("TM_BENCH_XSERVER_PID").constData());

    {
        auto form = NewWindow();
        RunControl& control = form->Run->Control;
        // Displayed steps a second: every step painted before the next. Three
        // windows of a second each; the best is the least disturbed on a
        // shared machine, the CPU figures cover all three.
        form->TBRun->trigger();
        PumpUntil([&] { return form->State.StepCount >= 1000; });
        const int64_t first = form->State.StepCount;
        const double cpuStart = CpuSeconds(RUSAGE_SELF);
        const double uiStart = CpuSeconds(RUSAGE_THREAD);
        const double xStart = ProcessCpuSeconds(xServer);
        QElapsedTimer timer;
        timer.start();
        std::vector<double> rates;
        for (int i = 0; i < 3; ++i) {
            const int64_t from = form->State.StepCount;
            const qint64 start = timer.nsecsElapsed();
            PumpUntil([&] { return timer.nsecsElapsed() - start >= 1'000'000'000; });
            rates.push_back(static_cast<double>(form->State.StepCount - from) * 1e9 /
                            static_cast<double>(timer.nsecsElapsed() - start));
        }
        const double wall = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        const double steps = static_cast<double>(form->State.StepCount - first);
        const double cpu = CpuSeconds(RUSAGE_SELF) - cpuStart;
        const double ui = CpuSeconds(RUSAGE_THREAD) - uiStart;
        const double xEnd = ProcessCpuSeconds(xServer);
        std::sort(rates.begin(), rates.end());
        std::printf("displayed steps at speed 0 through the window:  %10.0f steps/s best second, %.0f median, "
                    "%.0f over 3 s (target >= 10,000)\n",
                    rates.back(), rates[1], steps / wall);
        std::printf("CPU of the program at speed 0 (CPU over wall):  %10.2f cores, UI thread %.2f, other threads %.2f "
                    "(target <= about 1)\n",
                    cpu / wall, ui / wall, std::max(0.0, cpu - ui) / wall);
        std::printf("CPU time per displayed step:                    %10.1f us\n", cpu / steps * 1e6);
        if (xStart >= 0 && xEnd >= 0)
            std::printf("CPU of the X server meanwhile:                  %10.2f cores, %.1f us a step\n",
                        (xEnd - xStart) / wall, (xEnd - xStart) / steps * 1e6);
        // Under an AT-SPI listener only the displayed steps are measured.
        if (qEnvironmentVariableIsSet("TM_BENCH_DISPLAYED_ONLY")) {
            form->TBStop->trigger();
            PumpUntil([&] { return !form->State.Running; });
            return 0;
        }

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
        for (const KnownCommand& c : kBinaryCounter)
            form->SGProg->SetCell(c.State + 1, c.Row, c.Text);
        form->Document.SetStartCell(900);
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
    SetQuestions(nullptr);
    SetMessages(nullptr);
    return 0;
}

// An X server of our own: Xvfb on the first display number that is free.
// Empty when there is no Xvfb or none would start.
struct XServer {
    std::unique_ptr<QProcess> process;
    QString display;

    bool Start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
        for (int n = 180; n < 220; ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) ||
                QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            auto server = std::make_unique<QProcess>();
            server->setStandardOutputFile(QProcess::nullDevice());
            server->setStandardErrorFile(QProcess::nullDevice());
            server->start(xvfb, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                                 QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!server->waitForStarted(5000))
                return false;
            // Ready once its socket is there; gone at once when the number was taken.
            QElapsedTimer waited;
            waited.start();
            while (server->state() == QProcess::Running && waited.elapsed() < 10000 &&
                   !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                QThread::msleep(20);
            if (server->state() == QProcess::Running &&
                QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) {
                process = std::move(server);
                display = QStringLiteral(":%1").arg(n);
                return true;
            }
            server->kill();
            server->waitForFinished(2000);
        }
        return false;
    }

    ~XServer()
    {
        if (process) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished(2000);
        }
    }
};

// Runs this program with --here on one platform and passes its figures on.
// With a listener, on xcb only: inside a session bus of its own, an AT-SPI
// listener (atspi_listener.py) hears what the window tells a screen reader
// while the displayed steps are measured.
bool MeasureOn(const char* self, const QString& platform, const QString& display, long xServerPid, long longRun,
               bool listener = false)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    if (xServerPid > 0)
        env.insert(QStringLiteral("TM_BENCH_XSERVER_PID"), QString::number(xServerPid));
    // An empty working folder: nothing of the folder the benchmark was
    // started in comes into its figures.
    QTemporaryDir folder;
    QProcess child;
    child.setProcessEnvironment(env);
    if (folder.isValid())
        child.setWorkingDirectory(folder.path());
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    const QStringList here{QString::fromLocal8Bit(self), QStringLiteral("--here"), QString::number(longRun)};
    if (listener) {
        env.insert(QStringLiteral("TM_BENCH_DISPLAYED_ONLY"), QStringLiteral("1"));
        for (const QString& name : {QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("AT_SPI_BUS_ADDRESS")})
            env.remove(name);
        child.setProcessEnvironment(env);
        child.start(QStringLiteral("dbus-run-session"),
                    QStringList{QStringLiteral("--"), QStringLiteral("/usr/bin/python3"),
                                QStringLiteral(TM_BENCH_SOURCE_DIR "/atspi_listener.py")} +
                        here);
    } else {
        child.start(here.first(), here.mid(1));
    }
    if (!child.waitForStarted(10000))
        return false;
    child.waitForFinished(-1);
    if (listener && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 77)
        return true;  // the listener said why it was skipped
    const bool ok = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    if (!ok)
        std::printf("== the %s run failed (exit code %d)\n", qPrintable(platform), child.exitCode());
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);  // each figure shows as it is measured
    if (argc > 1 && std::strcmp(argv[1], "--here") == 0) {
        const long longRun = argc > 2 ? std::atol(argv[2]) : 1'000'000;
        return MeasureHere(argc, argv, longRun);
    }
    const long longRun = argc > 1 ? std::atol(argv[1]) : 1'000'000;
    QCoreApplication app(argc, argv);
    // The children run in a folder of their own: the program by its whole path.
    const QByteArray self = QCoreApplication::applicationFilePath().toLocal8Bit();
    bool ok = true;

    std::printf("== offscreen: nothing reaches a display\n");
    ok = MeasureOn(self.constData(), QStringLiteral("offscreen"), QString(), 0, longRun) && ok;

    XServer server;
    QString display;
    long serverPid = 0;
    if (server.Start()) {
        display = server.display;
        serverPid = static_cast<long>(server.process->processId());
        std::printf("== xcb on Xvfb %s, started for this benchmark: what a user's window costs\n", qPrintable(display));
    } else if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        display = qEnvironmentVariable("DISPLAY");
        std::printf("== xcb on the display %s (no Xvfb to start)\n", qPrintable(display));
    }
    if (display.isEmpty())
        std::printf("== xcb skipped: no Xvfb to start and no DISPLAY (apt-get install xvfb)\n");
    else
        ok = MeasureOn(self.constData(), QStringLiteral("xcb"), display, serverPid, longRun) && ok;
    if (!display.isEmpty()) {
        std::printf("== xcb with an AT-SPI listener: what a screen reader following the run costs\n");
        ok = MeasureOn(self.constData(), QStringLiteral("xcb"), display, serverPid, longRun, true) && ok;
    }
    return ok ? 0 : 1;
}
