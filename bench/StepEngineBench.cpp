// Steps a second of the step engine alone: MemoryGrid tape and table, a host
// that shows nothing, no waits. Prints its figures.
#include "MachineState.h"
#include "MemoryGrid.h"
#include "Messages.h"
#include "RunHost.h"
#include "StepEngine.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

class NullSink : public MessageSink {
public:
    void Show(MessageId, const std::string&) override {}
};

class QuietHost : public RunHost {
public:
    explicit QuietHost(const MachineState* state) : state_(state) {}
    bool Enabled(RunControlId) const override { return true; }
    void SetEnabled(RunControlId, bool) override {}
    void SetRunStatus(const std::string&) override {}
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
    NullSink sink_;
};

double StepsPerSecond(bool statusTexts, long steps, bool withMark = false)
{
    MemoryGrid tape(kTapeLength, 2, 0, 1);
    MemoryGrid table(5, kTableRows, 1, 1);
    MachineState state;
    state.MainTape = BindTape(tape);
    NewMachine(state, tape, table);
    state.SpeedLevel = 0;
    // Flips the bits of cells 9 and 10 back and forth for ever.
    table.SetCell(2, 1, "1>2");
    table.SetCell(2, 2, "0>2");
    table.SetCell(3, 1, "1<1");
    table.SetCell(3, 2, "0<1");
    if (withMark)
        state.StopMarks.Toggle(4, 1);  // Q3, never reached: every step scans the slots
    QuietHost host(statusTexts ? &state : nullptr);
    StepEngine engine(state, table, host);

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

}  // namespace

int main()
{
    constexpr long kSteps = 20'000'000;
    const double quiet = StepsPerSecond(false, kSteps);
    const double withStatus = StepsPerSecond(true, kSteps / 4);
    const double withMark = StepsPerSecond(false, kSteps / 4, true);
    std::printf("step engine over MemoryGrid, host shows nothing:       %12.0f steps/s (target >= 10,000,000)\n",
                quiet);
    std::printf("the same, status panel texts built at every step:     %12.0f steps/s\n", withStatus);
    std::printf("the same, with a stop mark set (slots scanned):       %12.0f steps/s\n", withMark);
    return 0;
}
