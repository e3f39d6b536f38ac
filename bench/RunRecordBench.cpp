// What the run's record costs: the instant engine with and without it, the
// step engine (no display) with and without it, and the record's memory at
// its cap. Prints its figures. Usage: run_record_bench [instant steps]
#include "FastEngine.h"
#include "KnownMachines.h"
#include "MachineState.h"
#include "MachineDocument.h"
#include "Messages.h"
#include "RecordedRun.h"
#include "RunHost.h"
#include "StepEngine.h"
#include "Tape.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class QuietHost : public RunHost {
public:
    bool Enabled(RunCommand) const override { return true; }
    void SetEnabled(RunCommand, bool) override {}
    void PhaseChanged(RunPhase) override {}
    void UpdateStatusBar() override {}
    MessageSink& Messages() override { return sink_; }
    void CheckSpeed(int) override {}
    void WaitOnUiThread(int) override {}

private:
    SilentSink sink_;
};

struct Bench {
    const char* name;
    KnownMachine commands;
    int head;
    // The alphabet (its rows are the commands' rows) and the tape from cell 40.
    const char* symbols = "0 1";
    const char* tape = "1";
};

// A binary counter counting up for ever over cells 1..40, the least bit at
// 40, a "1" at 41 for the end.
constexpr KnownCommand kCounterToTheLeft[] = {{1, 2, "0<1"}, {1, 1, "1>2"}, {2, 1, "0>2"}, {2, 2, "1<1"}};

// The same in base 3 over four symbols, a record of wide symbols: "e" at 41
// ends the digits, the least at 40.
constexpr KnownCommand kTernaryCounter[] = {{1, 3, "0<1"}, {1, 1, "1>2"}, {1, 2, "2>2"}, {2, 1, "0>2"},
                                            {2, 2, "1>2"}, {2, 3, "2>2"}, {2, 4, "e<1"}};

// A machine that never ends within the tape: the instant run goes to its limit.
const Bench kMachines[] = {
    {"two cells flipped", kTwoCellsFlipped, 9},
    {"binary counter", kCounterToTheLeft, 39},
    {"ternary counter", kTernaryCounter, 40, "0 1 2 e", " e"},
};

void Fill(MachineDocument& document, const Bench& b)
{
    document.SetAlphabet(*TapeAlphabet::FromText(b.symbols, ""));
    for (const KnownCommand& c : b.commands)
        document.SetCellText(c.State, c.Row - 1, c.Text);
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Instant(const Bench& b, int64_t steps)
{
    MachineState state;
    Fill(state.Document, b);
    const Program program = CompileProgram(state.Document);
    RunOptions options;
    options.MaxSteps = steps;
    options.DetectLoops = false;

    double best[2] = {1e300, 1e300};
    RunRecord record;
    size_t memory = 0;
    int64_t kept = 0;
    for (int round = 0; round < 5; ++round)
        for (int recorded = 0; recorded < 2; ++recorded) {
            Configuration config = StartConfiguration(b.tape, b.head, 40);
            // As the step engine lends it to the instant run: its symbols named.
            record.Clear();
            record.Alphabet = state.Document.Alphabet();
            const auto start = std::chrono::steady_clock::now();
            const RunResult r = recorded ? RunMachineRecorded(program, config, options, record)
                                         : RunMachine(program, config, options);
            const double s = Seconds(start);
            if (r.Steps != steps)
                std::fprintf(stderr, "%s ended after %lld steps: %s\n", b.name, static_cast<long long>(r.Steps),
                             RunEndingName(r.Ending));
            best[recorded] = std::min(best[recorded], s / static_cast<double>(r.Steps));
            if (recorded) {
                memory = record.MemoryBytes();
                kept = record.StepCount();
            }
        }
    std::printf("instant run, %-18s  without record %8.1f M steps/s, with record %8.1f M steps/s: %5.1f %% slower\n",
                b.name, 1e-6 / best[0], 1e-6 / best[1], 100.0 * (best[1] / best[0] - 1.0));
    std::printf("    record after %lld steps: %lld steps kept, %.1f MiB (%.2f bytes a step)\n",
                static_cast<long long>(steps), static_cast<long long>(kept), static_cast<double>(memory) / (1 << 20),
                static_cast<double>(memory) / static_cast<double>(kept));
}

double Displayed(bool recording, long steps)
{
    MachineState state;
    state.SpeedLevel = 0;
    Fill(state.Document, kMachines[1]);
    state.Document.SetStartCell(kMachines[1].head);
    TapeKeyAt(state.Document, state.MainTape, 40, '1');
    QuietHost host;
    StepEngine engine(state, host);
    engine.RecordSteps = recording;
    engine.BeginRun();
    engine.EnterLoop();
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < steps; ++i)
        if (!engine.StepBeforeWait() || !engine.StepAfterWait())
            return 0;
    const double s = Seconds(start);
    engine.LeaveLoop();
    return static_cast<double>(steps) / s;
}

}  // namespace

int main(int argc, char** argv)
{
    const int64_t steps = argc > 1 ? std::atoll(argv[1]) : 200'000'000;
    for (const Bench& b : kMachines)
        Instant(b, steps);
    std::printf("record's cap: %lld steps (at least the last %lld), %d MiB at four bytes a step\n",
                static_cast<long long>(RunRecord::kMaxSteps), static_cast<long long>(RunRecord::kMaxSteps - RunRecord::kChunkSteps),
                static_cast<int>((RunRecord::kMaxSteps * 4) >> 20));
    double best[2] = {0, 0};
    for (int round = 0; round < 3; ++round)
        for (int recording = 0; recording < 2; ++recording)
            best[recording] = std::max(best[recording], Displayed(recording != 0, 3'000'000));
    std::printf("step engine on the document (no display): without record %10.0f steps/s, with %10.0f steps/s: %4.1f %% "
                "slower\n",
                best[0], best[1], 100.0 * (best[0] / best[1] - 1.0));
    return 0;
}
