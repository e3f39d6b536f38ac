// Checks a class of machine files against one exercise, on one thread and on
// every core: machines a second, steps a second, the speed-up, and the peak
// memory, which must not grow with the number of machines. Then a light
// class (the same machines on 36 short cases, with the text report written
// as turing-check writes it) on one thread and on every core side by side,
// and the search for copies among the machines. Last, a tiny class: 1,054
// machines on the six cases of examples/increment.toml, where the work of a
// machine is less than the cost of handing it to a thread.
//   check_bench [machines=1000] [threads=all cores] [light | tiny: that class alone]
#include "Check.h"
#include "ClassReport.h"
#include "MachineFile.h"
#include "ProgramValues.h"
#include "Similar.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The copy of a block of ones, in three kinds: right, one that leaves the
// separator written, and one that loops at the first mark it meets again.
MachineFile CopyMachine(int kind, int spareStates)
{
    MachineFile f;
    f.StateCount = 6 + spareStates;
    const int n = f.StateCount;
    f.Cells.assign(static_cast<size_t>(2 * n), std::string());
    auto set = [&](int q, int row, const char* text) { f.Cells[static_cast<size_t>((row - 1) * n + q)] = text; };
    set(1, 2, "0>2");
    set(2, 2, "1>2");
    set(2, 1, " >3");
    set(3, 2, "1>3");
    set(3, 1, "1<4");
    set(4, 2, "1<4");
    set(4, 1, kind == 1 ? "0<5" : " <5");
    set(5, 2, "1<5");
    set(5, 1, kind == 2 ? "0!5" : "1>1");
    return f;
}

// 50 cases: 30 short blocks (0 to 14 ones, a few hundred steps at most), 20
// long ones (100 to 195 ones, 20,000 to 76,000 steps each); the looping
// machines end every case at a proved loop.
Exercise CopyExercise()
{
    Exercise ex;
    ex.Title = "Копия блока единиц";
    ex.StepLimit = 200000;
    for (int i = 0; i < 50; ++i) {
        const int ones = i < 30 ? i / 2 : 100 + 5 * (i - 30);
        ExerciseCase c;
        c.Name = std::to_string(ones);
        c.Input = std::string(static_cast<size_t>(ones), '1');
        c.ExpectTape = ones == 0 ? std::string() : c.Input + " " + c.Input;
        c.StepLimit = ex.StepLimit;
        ex.Cases.push_back(std::move(c));
    }
    return ex;
}

// 36 short cases: blocks of 0 to 17 ones, each twice, a few hundred steps at most.
Exercise LightExercise()
{
    Exercise ex = CopyExercise();
    ex.Cases.resize(30);
    for (int i = 30; i < 36; ++i) {
        ExerciseCase c = ex.Cases[static_cast<size_t>(i - 30)];
        const int ones = 15 + (i - 30) / 2;
        c.Name = std::to_string(ones);
        c.Input = std::string(static_cast<size_t>(ones), '1');
        c.ExpectTape = c.Input + " " + c.Input;
        ex.Cases.push_back(std::move(c));
    }
    return ex;
}

long PeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return s(usage.ru_utime) + s(usage.ru_stime);
}

struct Pass {
    double seconds;
    double cpuSeconds;
    BatchSummary summary;
};

Pass Check(const Exercise& ex, const std::vector<std::string>& files, int threads)
{
    const double cpu = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const BatchSummary s = CheckMachineFiles(ex, files, threads, [](const MachineResult&) {});
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return {took.count(), CpuSeconds() - cpu, s};
}

// A check as turing-check makes it by default: the text report of each
// machine is written as its result comes (here into memory).
Pass CheckWithReport(const Exercise& ex, const std::vector<std::string>& files, int threads, size_t& reportBytes)
{
    std::string report;
    const double cpu = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    std::string details;
    const BatchSummary s = CheckMachineFiles(ex, files, threads, [&](const MachineResult& r) {
        report += MachineLine(r);
        if (r.Failed > 0)
            details += "\n" + MachineBrief(r, 3);
    });
    report += TotalsLine(s) + details;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    reportBytes = report.size();
    return {took.count(), CpuSeconds() - cpu, s};
}

// CPU time beside wall time: on a busy machine the speed-up falls short of
// the threads while CPU time a machine stays what one thread needs.
void Print(const char* what, int threads, const Pass& p)
{
    std::printf("%-24s %3d threads  %6.2f s wall  %6.2f s CPU  %6.0f machines/s  %7.1f M steps/s  (%lld steps, %d of %d "
                "passed)\n",
                what, threads, p.seconds, p.cpuSeconds, p.summary.Machines / p.seconds,
                static_cast<double>(p.summary.Steps) / p.seconds / 1e6, static_cast<long long>(p.summary.Steps),
                p.summary.MachinesPassed, p.summary.Machines);
}

}  // namespace

int main(int argc, char** argv)
{
    const int machines = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int asked = argc > 2 ? std::atoi(argv[2]) : 0;
    const int cores = asked > 0 ? asked : static_cast<int>(std::thread::hardware_concurrency());

    const fs::path dir = fs::temp_directory_path() / ("check-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<std::string> files;
    for (int i = 0; i < machines; ++i) {
        // One in ten loops, one in ten leaves its separator written.
        const int kind = i % 10 == 0 ? 2 : i % 10 == 5 ? 1 : 0;
        const auto path = dir / ("m" + std::to_string(i) + ".vx0");
        std::ofstream(path, std::ios::binary) << WriteMachineFile(CopyMachine(kind, i % 5));
        files.push_back(path.string());
    }
    const Exercise ex = CopyExercise();
    std::printf("%d machines x %zu cases (30 short, 20 long; 1 machine in 10 loops), step limit %lld, %d cores\n",
                machines, ex.Cases.size(), static_cast<long long>(ex.StepLimit), cores);

    double load = 0;
    getloadavg(&load, 1);
    const std::string only = argc > 3 ? argv[3] : "";
    const bool lightOnly = only == "light" || only == "tiny";
    if (!lightOnly) {
    const Pass one = Check(ex, files, 1);
    Print("one thread", 1, one);
    const long rssOne = PeakRssKb();
    const Pass all = Check(ex, files, cores);
    Print("parallel", cores, all);
    std::printf("speed-up 1 -> %d threads: %.2fx (load average before the run: %.1f)\n", cores, one.seconds / all.seconds,
                load);
    const long rssAll = PeakRssKb();

    // Three times the machines: the peak memory stays where it was.
    std::vector<std::string> three;
    for (int k = 0; k < 3; ++k)
        three.insert(three.end(), files.begin(), files.end());
    const Pass more = Check(ex, three, cores);
    Print("3x the machines", cores, more);
    std::printf("peak memory: %ld KB after one thread, %ld KB after the parallel run, %ld KB after 3x the machines\n", rssOne,
                rssAll, PeakRssKb());

    // The largest exercise there may be, on more machines than cores: the
    // files in progress are fewer, so the peak stays near a few machines'
    // results, not the class's.
    Exercise largest;
    largest.Title = "Наибольшее задание";
    for (int64_t i = 0; i < kMaxExerciseCases; ++i) {
        ExerciseCase c;
        c.Input = std::string(16, '0');
        for (int b = 0; b < 16; ++b)
            c.Input[static_cast<size_t>(b)] = (i >> b & 1) != 0 ? '1' : '0';
        c.Name = "эталон: " + c.Input;
        c.ExpectTape = c.Input;
        c.ExpectAt = c.InputAt;
        largest.Cases.push_back(std::move(c));
    }
    const auto idle = dir / "idle.vx0";  // no commands: every case passes at its first step
    MachineFile idleMachine;
    idleMachine.Cells.assign(2, std::string());
    std::ofstream(idle, std::ios::binary) << WriteMachineFile(idleMachine);
    const std::vector<std::string> idleClass(static_cast<size_t>(4 * cores), idle.string());
    const long rssBefore = PeakRssKb();
    const Pass big = Check(largest, idleClass, cores);
    Print("200000 cases", cores, big);
    std::printf("peak memory: %ld KB before, %ld KB after %d machines of %lld cases\n", rssBefore, PeakRssKb(),
                4 * cores, static_cast<long long>(kMaxExerciseCases));
    }

    if (only != "tiny") {
    const Exercise light = LightExercise();
    size_t bytes = 0;
    const Pass lightOne = CheckWithReport(light, files, 1, bytes);
    const Pass lightAll = CheckWithReport(light, files, cores, bytes);
    std::printf("\nlight class: %d machines x %zu short cases, with the text report (%zu bytes); load average %.1f\n",
                machines, light.Cases.size(), bytes, load);
    std::printf("%-24s %12s %12s\n", "", "1 thread", (std::to_string(cores) + " threads").c_str());
    std::printf("%-24s %10.3f s %10.3f s   speed-up %.2fx\n", "wall", lightOne.seconds, lightAll.seconds,
                lightOne.seconds / lightAll.seconds);
    std::printf("%-24s %10.3f s %10.3f s\n", "CPU", lightOne.cpuSeconds, lightAll.cpuSeconds);
    std::printf("%-24s %10.0f   %10.0f\n", "machines/s", machines / lightOne.seconds, machines / lightAll.seconds);

    // Copies among the class: the programs read from their files and compared.
    const auto similarStart = std::chrono::steady_clock::now();
    std::vector<std::optional<CheckProgram>> programs;
    for (const auto& f : files)
        programs.push_back(LoadProgramFile(f));
    const Similarity similar = FindSimilar(programs);
    const std::chrono::duration<double> similarTook = std::chrono::steady_clock::now() - similarStart;
    std::printf("\ncopies among %d machines (read and compared): %.3f s, %zu groups, %zu near pairs\n", machines,
                similarTook.count(), similar.Groups.size(), similar.Pairs.size());
    }

    // The tiny class: four kinds of increment (right, no carry, never stops,
    // runs left), each check a few dozen microseconds; the median of 21 passes.
    const ExerciseReading increment = LoadExercise(fs::path(TM_EXAMPLES_DIR) / "increment.toml");
    if (!increment.Exercise) {
        std::fprintf(stderr, "%s\n", increment.Error.ToString().c_str());
        return 1;
    }
    const char* kinds[4][2] = {{"1!0", "0<1"}, {"1!0", "1!0"}, {"1!1", "0!1"}, {"0<1", "0<1"}};
    std::vector<std::string> tiny;
    for (int i = 0; i < 1054; ++i) {
        MachineFile f;
        f.StateCount = 2;
        f.Cells = {"", kinds[i % 4][0], "", kinds[i % 4][1]};
        const auto path = dir / ("tiny" + std::to_string(i) + ".vx0");
        std::ofstream(path, std::ios::binary) << WriteMachineFile(f);
        tiny.push_back(path.string());
    }
    auto median = [&](int threads) {
        std::vector<Pass> passes;
        for (int k = 0; k < 21; ++k)
            passes.push_back(Check(*increment.Exercise, tiny, threads));
        std::sort(passes.begin(), passes.end(), [](const Pass& a, const Pass& b) { return a.seconds < b.seconds; });
        return passes[passes.size() / 2];
    };
    const Pass tinyOne = median(1);
    const Pass tinyAll = median(cores);
    std::printf("\ntiny class: %zu machines x %zu cases of increment.toml, median of 21 passes\n", tiny.size(),
                increment.Exercise->Cases.size());
    std::printf("%-24s %12s %12s\n", "", "1 thread", (std::to_string(cores) + " threads").c_str());
    std::printf("%-24s %10.4f s %10.4f s   speed-up %.2fx\n", "wall", tinyOne.seconds, tinyAll.seconds,
                tinyOne.seconds / tinyAll.seconds);
    std::printf("%-24s %10.4f s %10.4f s\n", "CPU", tinyOne.cpuSeconds, tinyAll.cpuSeconds);

    // One machine on many light cases, as the window checks it: every
    // binary number of 1 to 16 digits incremented, the progress told as the
    // window takes it (under a lock of its own, for the UI thread).
    Exercise many = *increment.Exercise;
    many.Cases.clear();
    for (int digits = 1; digits <= 16; ++digits)
        for (int n = 0; n < (1 << digits); ++n) {
            ExerciseCase c;
            for (int b = digits - 1; b >= 0; --b)
                c.Input += (n >> b & 1) != 0 ? '1' : '0';
            c.Name = c.Input;
            c.Start = c.InputAt + digits - 1;
            many.Cases.push_back(std::move(c));
        }
    CheckProgram right;
    right.StateCount = 2;
    right.Cells = {"", kinds[0][0], "", kinds[0][1]};
    auto window = [&](int threads) {
        std::vector<double> walls;
        std::mutex told;
        int last = 0;
        for (int k = 0; k < 5; ++k) {
            const auto start = std::chrono::steady_clock::now();
            const MachineResult r = CheckProgramCasesOnThreads(many, right, "right.vx0", threads, nullptr, [&](int done) {
                std::lock_guard lock(told);
                last = done;
            });
            walls.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            if (r.Passed != static_cast<int>(many.Cases.size()) || last != r.Passed)
                std::fprintf(stderr, "the window's check went wrong\n");
        }
        std::sort(walls.begin(), walls.end());
        return walls[walls.size() / 2];
    };
    const double windowOne = window(1);
    const double windowAll = window(cores);
    std::printf("\none machine, %zu light cases, as the window checks it (median of 5)\n", many.Cases.size());
    std::printf("%-24s %10.4f s %10.4f s   speed-up %.2fx\n", "wall", windowOne, windowAll, windowOne / windowAll);
    fs::remove_all(dir);
    return 0;
}
