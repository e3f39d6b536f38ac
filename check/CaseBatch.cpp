#include "Check.h"

#include <algorithm>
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
    std::atomic<size_t> next{0};
    std::mutex told;
    int done = 0;
    // Cases are taken one at a time, so a few slow ones do not hold up a
    // thread's whole share.
    auto work = [&] {
        auto runner = MakeExerciseRunner(exercise, program);
        for (size_t i; (i = next++) < total;) {
            if (cancel && cancel->load())
                return;
            CaseResult r = CheckCase(exercise, exercise.Cases[i], *runner, keepTapes, cancel);
            if (cancel && cancel->load())
                return;  // the run may have been cut short
            r.Index = i;
            results[i] = std::move(r);
            if (progress) {
                std::lock_guard lock(told);
                progress(++done);
            }
        }
    };
    const int helpers = std::clamp(threads, 1, static_cast<int>(std::max<size_t>(total, 1))) - 1;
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
