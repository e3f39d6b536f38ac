// The compiled engine's speed with loop detection on the binary counter,
// the figure the page's engine is held against (scripts/web-bench.sh runs
// both in one go). Prints steps per second, best of three. With a slice,
// the same steps as a resumable run cut into slices of that many steps, as
// the page's worker runs it. With "record", every step is kept in a
// RunRecord, as the window's and the page's instant runs keep it.
//   engine_speed_bench [steps [slice [record]]]
#include "Command.h"
#include "FastEngine.h"
#include "KnownMachines.h"
#include "ResumableRun.h"
#include "RunRecord.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    const int64_t steps = argc > 1 ? std::atoll(argv[1]) : 200'000'000;
    const int64_t slice = argc > 2 ? std::atoll(argv[2]) : 0;
    const bool recorded = argc > 3 && std::strcmp(argv[3], "record") == 0;
    Program program(5, "01");
    for (const KnownCommand& c : kBinaryCounter)
        program.SetCommand(c.State, c.Row - 1, *ParseCommand(c.Text, "01"));
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        Configuration config = StartConfiguration("", 900);
        const auto start = std::chrono::steady_clock::now();
        const RunOptions options{.MaxSteps = steps, .DetectLoops = true};
        RunResult result;
        auto record = recorded ? std::make_unique<RunRecord>() : nullptr;
        if (slice > 0 || record) {
            ResumableRun run(program, config, options, record.get());
            do
                result = run.RunFor(slice > 0 ? slice : steps);
            while (result.Ending == RunEnding::Running);
            result.Steps = run.Steps();
        } else {
            result = RunMachine(program, config, options);
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (result.Ending != RunEnding::StepLimit) {
            std::fprintf(stderr, "the counter ended: %s\n", RunEndingName(result.Ending));
            return 1;
        }
        best = std::max(best, static_cast<double>(result.Steps) / took.count());
    }
    std::printf("%.0f\n", best);
    return 0;
}
