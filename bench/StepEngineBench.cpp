// Steps a second of the step engine alone (on a document with no grid, a host
// that shows nothing, no waits) and of the compiled engine beside it, with
// and without loop detection. Prints its figures.
#include "FastEngine.h"
#include "FastEngineLoop.h"
#include "KnownMachines.h"
#include "MachineState.h"
#include "MachineDocument.h"
#include "Messages.h"
#include "ProgramTable.h"
#include "RunControl.h"
#include "RunHost.h"
#include "WindowTexts.h"
#include "StepEngine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

class QuietHost : public RunHost {
public:
    explicit QuietHost(const MachineState* state) : state_(state) {}
    bool Enabled(RunCommand) const override { return true; }
    void SetEnabled(RunCommand, bool) override {}
    void PhaseChanged(RunPhase) override {}
    void UpdateStatusBar() override
    {
        // Optionally build the panel texts as the window does.
        if (state_)
            panels_ = StatusBarTexts(*state_);
    }
    MessageSink& Messages() override { return sink_; }
    void CheckSpeed(int) override {}
    void WaitOnUiThread(int) override {}

private:
    const MachineState* state_;
    std::array<std::string, 3> panels_;
    SilentSink sink_;
};

double StepsPerSecond(bool statusTexts, long steps, bool withMark = false)
{
    MachineState state;
    state.SpeedLevel = 0;
    // Flips the bits of cells 9 and 10 back and forth for ever.
    for (const KnownCommand& c : kTwoCellsFlipped)
        state.Document.SetCellText(c.State, c.Row - 1, c.Text);
    if (withMark)
        state.Document.ToggleStopMark(3, 0);  // Q3, never reached: every step scans the slots
    QuietHost host(statusTexts ? &state : nullptr);
    StepEngine engine(state, host);

    engine.BeginRun();
    engine.EnterLoop();
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < steps; ++i) {
        if (!engine.StepBeforeWait() || !engine.StepAfterWait()) {
            std::fprintf(stderr, "the run ended at step %ld\n", i);
            return 0;
        }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    engine.LeaveLoop();
    return static_cast<double>(steps) / took.count();
}

// The binary counter that never repeats a configuration.
Program CounterProgram()
{
    Program program(5, "01");
    for (const KnownCommand& c : kBinaryCounter)
        program.SetCommand(c.State, c.Row - 1, *ParseCommand(c.Text, "01"));
    return program;
}

double CompiledStepsPerSecond(bool detectLoops, int64_t steps)
{
    const Program program = CounterProgram();
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        Configuration config = StartConfiguration("", 900);
        const auto start = std::chrono::steady_clock::now();
        const RunResult result = RunMachine(program, config, {.MaxSteps = steps, .DetectLoops = detectLoops});
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (result.Ending != RunEnding::StepLimit) {
            std::fprintf(stderr, "the counter ended: %s\n", RunEndingName(result.Ending));
            return 0;
        }
        best = std::max(best, static_cast<double>(result.Steps) / took.count());
    }
    return best;
}

// A hook of the kind a run's record needs: what each step wrote where, into
// a ring of a million entries allocated once.
struct RecordingHook {
    static constexpr bool kActive = true;
    struct Change {
        int32_t Head;
        uint32_t Entry;
        uint8_t Before;
        uint8_t After;
    };
    std::vector<Change> ring = std::vector<Change>(1 << 20);
    size_t next = 0;
    void Apply(int32_t head, uint8_t before, uint8_t after, uint32_t entry)
    {
        ring[next] = {head, entry, before, after};
        next = (next + 1) & (ring.size() - 1);
    }
};

double HookedStepsPerSecond(int64_t steps)
{
    const Program program = CounterProgram();
    RecordingHook hook;
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        Configuration config = StartConfiguration("", 900);
        const RunOptions options{.MaxSteps = steps, .DetectLoops = true};
        const auto start = std::chrono::steady_clock::now();
        const RunResult result = FastLoop<RecordingHook>(program, config, options, hook).Run();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::max(best, static_cast<double>(result.Steps) / took.count());
    }
    return best;
}

// How long a run on another thread takes to suspend once asked: the
// compiled engine's own share of Pause and Stop.
double CancelP99Ms(int trials)
{
    const Program program = CounterProgram();
    std::mt19937 rng(7);
    std::vector<double> ms;
    for (int i = 0; i < trials; ++i) {
        Configuration config = StartConfiguration("", 900);
        std::atomic<bool> cancel{false};
        std::atomic<bool> done{false};
        std::thread runner([&] {
            RunMachine(program, config, {.Cancel = &cancel});
            done = true;
        });
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(200, 5000)(rng)));
        const auto asked = std::chrono::steady_clock::now();
        cancel = true;
        while (!done.load())
            std::this_thread::yield();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count());
        runner.join();
    }
    std::sort(ms.begin(), ms.end());
    return ms[static_cast<size_t>(static_cast<double>(ms.size() - 1) * 0.99)];
}

// The bench's own thread plays the UI thread and waits here for the worker's tasks.
class BenchWaker : public UiWaker {
public:
    void Wake() override
    {
        {
            std::lock_guard lock(mutex_);
            ++wakes_;
        }
        woken_.notify_one();
    }
    void TakeWake()
    {
        std::unique_lock lock(mutex_);
        woken_.wait(lock, [this] { return wakes_ > 0; });
        --wakes_;
    }

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    int wakes_ = 0;
};

// Pause (or Stop) in an instant run through run control over a document:
// from the click to the worker's closing actions done, the result written
// back to the document on the way. p99 of the trials, in milliseconds.
double InstantPauseP99Ms(bool stop, int trials)
{
    MachineState state;
    state.Document.SetStateCount(5);
    for (const KnownCommand& c : kBinaryCounter)
        state.Document.SetCellText(c.State, c.Row - 1, c.Text);
    state.Document.SetStartCell(900);
    QuietHost host(&state);
    StepEngine engine(state, host);
    BenchWaker waker;
    RunControl control(state, engine, host, waker);
    std::mt19937 rng(11);
    std::vector<double> ms;
    for (int i = 0; i < trials; ++i) {
        control.RunInstant();
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(500, 5000)(rng)));
        const auto clicked = std::chrono::steady_clock::now();
        if (stop)
            control.Stop();
        else
            control.Pause();
        while (control.WorkerActive()) {
            waker.TakeWake();
            control.RunPending();
        }
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - clicked).count());
        if (stop)
            engine.ReturnTape();
    }
    control.Shutdown();
    std::sort(ms.begin(), ms.end());
    return ms[static_cast<size_t>(static_cast<double>(ms.size() - 1) * 0.99)];
}

// A table of 100,000 states, every cell a command: its compile time and the
// memory of the compiled program.
void HundredThousandStates()
{
    constexpr int32_t kStates = 100000;
    std::vector<std::string> cells(2 * kStates);
    for (int32_t q = 0; q < kStates; ++q) {
        // The head stays and flips its cell; the states follow each other in
        // a scattered order, so every step reads a far part of the table.
        cells[static_cast<size_t>(q)] = "1!" + std::to_string((int64_t{q} * 7919 + 1) % kStates);
        cells[static_cast<size_t>(kStates + q)] = "0!" + std::to_string((int64_t{q} * 104729 + 7) % kStates);
    }
    MachineDocument document;
    document.BeginLoad();
    document.SetStateCount(kStates);
    for (int32_t q = 0; q < kStates; ++q) {
        document.SetCellText(q, 0, cells[static_cast<size_t>(q)]);
        document.SetCellText(q, 1, cells[static_cast<size_t>(kStates + q)]);
    }
    const auto start = std::chrono::steady_clock::now();
    const Program program = CompileProgram(document);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    Configuration config = StartConfiguration("", 500);
    const auto runStart = std::chrono::steady_clock::now();
    const RunResult result = RunMachine(program, config, {.MaxSteps = 100'000'000});
    const std::chrono::duration<double> ran = std::chrono::steady_clock::now() - runStart;
    std::printf("100,000 states, every cell a command: compiled from the table in %.1f ms, %.1f MiB;\n"
                "  ran %lld steps (%s, period %lld) at %.0f steps/s with loop detection\n",
                took.count(), static_cast<double>(program.MemoryBytes()) / (1024.0 * 1024.0),
                static_cast<long long>(result.Steps), RunEndingName(result.Ending),
                static_cast<long long>(result.LoopPeriod), static_cast<double>(result.Steps) / ran.count());
}

// A counter in base n - 1 left of a sentinel, the last symbol: it counts
// for ever and its configuration never comes back, so loop detection works
// all the way. Over n symbols, the compiled engine from the table, with and
// without loop detection; and the step engine over the same table.
struct AlphabetSpeed {
    double Detecting = 0;
    double Plain = 0;
    double StepEngine = 0;
};

AlphabetSpeed CounterSpeed(int n, int64_t steps)
{
    std::string symbols;
    for (int i = 0; i < n; ++i)
        symbols += i < 10 ? static_cast<char>('0' + i) : static_cast<char>('a' + i - 10);
    const TapeAlphabet alphabet = TapeAlphabet::OfBytes(symbols);
    MachineState state;
    state.SpeedLevel = 0;
    MachineDocument& document = state.Document;
    document.SetAlphabet(alphabet);
    document.SetStateCount(3);
    const auto code = [&](int i) { return std::string(1, alphabet.Code(i)); };
    if (n == 2) {
        // The binary counter of the tests: its ones carry the sentinel's part.
        document.SetCellText(1, 0, "1>2");
        document.SetCellText(1, 1, "0<1");
        document.SetCellText(2, 0, "0>2");
        document.SetCellText(2, 1, "1<1");
    } else {
        const int top = n - 2;  // the highest digit; symbol n - 1 is the sentinel
        for (int d = 0; d <= top; ++d) {
            document.SetCellText(1, d, d < top ? code(d + 1) + ">2" : code(0) + "<1");
            document.SetCellText(2, d, code(d) + ">2");
        }
        document.SetCellText(2, n - 1, code(n - 1) + "<1");
    }
    document.SetTapeSymbol(990, alphabet.Code(n - 1));
    document.SetStartCell(989);
    const Program program = CompileProgram(document);
    AlphabetSpeed speed;
    for (bool detect : {true, false}) {
        Configuration config = StartConfiguration(code(n - 1), 989, 990);
        const auto start = std::chrono::steady_clock::now();
        const RunResult result = RunMachine(program, config, {.MaxSteps = steps, .DetectLoops = detect});
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        (detect ? speed.Detecting : speed.Plain) = static_cast<double>(result.Steps) / took.count();
    }

    QuietHost host(nullptr);
    StepEngine engine(state, host);
    const int64_t slowSteps = steps / 30;
    engine.BeginRun();
    engine.EnterLoop();
    const auto start = std::chrono::steady_clock::now();
    while (state.StepCount < slowSteps && engine.StepBeforeWait() && engine.StepAfterWait()) {
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    engine.LeaveLoop();
    speed.StepEngine = static_cast<double>(state.StepCount) / took.count();
    return speed;
}

}  // namespace

int main()
{
    for (int n : {2, 36}) {
        const AlphabetSpeed s = CounterSpeed(n, 300'000'000);
        std::printf("a counter over %2d symbols: compiled, loop detection on %12.0f steps/s, off %12.0f steps/s;\n"
                    "                           step engine over MemoryGrid %12.0f steps/s\n",
                    n, s.Detecting, s.Plain, s.StepEngine);
    }
    constexpr long kSteps = 20'000'000;
    const double quiet = StepsPerSecond(false, kSteps);
    const double withStatus = StepsPerSecond(true, kSteps / 4);
    const double withMark = StepsPerSecond(false, kSteps / 4, true);
    std::printf("step engine on the document, host shows nothing:      %12.0f steps/s (target >= 10,000,000)\n",
                quiet);
    std::printf("the same, status panel texts built at every step:     %12.0f steps/s\n", withStatus);
    std::printf("the same, with a stop mark set (slots scanned):       %12.0f steps/s\n", withMark);

    constexpr int64_t kCompiledSteps = 300'000'000;
    const double detecting = CompiledStepsPerSecond(true, kCompiledSteps);
    const double plain = CompiledStepsPerSecond(false, kCompiledSteps);
    std::printf("compiled engine, loop detection on, one core:         %12.0f steps/s (target >= 100,000,000)\n",
                detecting);
    std::printf("compiled engine, loop detection off:                  %12.0f steps/s\n", plain);
    std::printf("compiled engine, detection on, a per-step record hook: %11.0f steps/s\n",
                HookedStepsPerSecond(kCompiledSteps));
    std::printf("compiled engine, suspension after a cancel request:   %12.3f ms p99 of 200\n", CancelP99Ms(200));
    std::printf("instant run through run control, Pause to suspended: %12.3f ms p99 of 300 (target <= 20 ms)\n",
                InstantPauseP99Ms(false, 300));
    std::printf("instant run through run control, Stop to closed:     %12.3f ms p99 of 300 (target <= 20 ms)\n",
                InstantPauseP99Ms(true, 300));
    HundredThousandStates();
    return 0;
}
