#include "Check.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

MachineResult CheckProgramCasesOnThreads(const Exercise& exercise, const CheckProgram& program, std::string name,
                                         int threads, const std::atomic<bool>* cancel,
                                         const std::function<void(int)>& progress, bool keepTapes)
{
    MachineResult refused;
    refused.Name = name;
    if (RefuseAlphabet(exercise, program, refused))
        return refused;
    const size_t total = exercise.Cases.size();
    std::vector<std::optional<CaseResult>> results(total);
    const int helpers = std::clamp(threads, 1, static_cast<int>(std::max<size_t>(total, 1))) - 1;
    std::atomic<size_t> next{0};
    std::mutex told;
    int done = 0;
    // Cases are taken a run at a time (GuidedRunLength), the runs shrinking
    // as the cases run out; a slow case is a run of its own, so a few of
    // them do not hold up a thread's whole share; progress is told after
    // each run, each count in turn.
    std::atomic<int64_t> spent{0};  // ns, by the cases checked so far
    std::atomic<int64_t> checked{0};
    const size_t parties = static_cast<size_t>(helpers) + 1;
    auto work = [&] {
        auto runner = MakeExerciseRunner(exercise, program);
        for (;;) {
            const int64_t n = checked.load();
            const auto timed = static_cast<size_t>(GuidedRunLength(spent.load(), n));
            size_t from = next.load();
            size_t count = 0;
            do {
                if (from >= total)
                    return;
                count = std::clamp<size_t>((total - from) / (2 * parties), 1, timed);
            } while (!next.compare_exchange_weak(from, from + count));
            const auto started = std::chrono::steady_clock::now();
            for (size_t i = from; i < from + count; ++i) {
                if (cancel && cancel->load())
                    return;
                CaseResult r = CheckCase(exercise, exercise.Cases[i], *runner, keepTapes, cancel);
                if (cancel && cancel->load())
                    return;  // the run may have been cut short
                r.Index = i;
                results[i] = std::move(r);
            }
            spent += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count();
            checked += static_cast<int64_t>(count);
            if (progress) {
                std::lock_guard lock(told);
                for (size_t k = 0; k < count; ++k)
                    progress(++done);
            }
        }
    };
    std::vector<std::thread> pool;
    for (int k = 0; k < helpers; ++k)
        pool.emplace_back(work);
    work();
    for (auto& t : pool)
        t.join();

    // The cases in order; those a cancel cut short are left out.
    MachineResult result;
    result.Name = std::move(name);
    for (auto& r : results) {
        if (!r)
            continue;
        (r->Passed ? result.Passed : result.Failed) += 1;
        result.Steps += r->Steps;
        result.Cases.push_back(std::move(*r));
    }
    return result;
}
