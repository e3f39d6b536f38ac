#include "Check.h"

#include "AlphabetFit.h"
#include "CheckTexts.h"
#include "ProgramValues.h"
#include "RussianNumbers.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// What an empty cell reads as where it counts as the first symbol: `zero`,
// or ' ' where it counts as empty.
char Norm(char ch, char zero) { return ch == ' ' ? zero : ch; }

// The first and one past the last cell that counts as written.
std::pair<int32_t, int32_t> Extent(const std::string& tape)
{
    auto blank = [&](char ch) { return ch == ' '; };
    int32_t first = 0;
    int32_t end = static_cast<int32_t>(tape.size());
    while (first < end && blank(tape[static_cast<size_t>(first)]))
        ++first;
    while (end > first && blank(tape[static_cast<size_t>(end - 1)]))
        --end;
    return {first, end};
}

TapeComparison CompareWhole(const std::string& expected, const std::string& actual, char zero)
{
    TapeComparison out;
    auto [ef, ee] = Extent(expected);
    auto [af, ae] = Extent(actual);
    int32_t from = std::min(ef < ee ? ef : kTapeLength, af < ae ? af : kTapeLength);
    int32_t end = std::max(ef < ee ? ee : 0, af < ae ? ae : 0);
    if (from >= end)
        from = end = 0;
    out.From = from;
    out.Expected = expected.substr(static_cast<size_t>(from), static_cast<size_t>(end - from));
    out.Actual = actual.substr(static_cast<size_t>(from), static_cast<size_t>(end - from));
    for (int32_t i = 0; i < end - from; ++i)
        if (Norm(out.Expected[static_cast<size_t>(i)], zero) != Norm(out.Actual[static_cast<size_t>(i)], zero))
            out.Differ.push_back(i);
    out.Equal = out.Differ.empty();
    return out;
}

}  // namespace

TapeComparison CompareTape(const ExerciseCase& c, const std::string& actual, bool emptyIsZero, char zeroSymbol)
{
    const char zero = emptyIsZero ? zeroSymbol : ' ';
    if (c.ExpectAt) {
        std::string whole = EmptyTape();
        whole.replace(static_cast<size_t>(*c.ExpectAt), c.ExpectTape->size(), *c.ExpectTape);
        return CompareWhole(whole, actual, zero);
    }
    // The expected symbols may stand anywhere: the written part of the tape,
    // from its first to its last cell that is not empty, must read as they
    // do. Only empty cells bound either side, never zeros, even where an
    // empty cell counts as 0: "10" is not "1".
    const std::string& want = c.ExpectTape.value_or(std::string());
    auto [wf, we] = Extent(want);
    auto [af, ae] = Extent(actual);
    const int32_t wantLen = we - wf;
    const int32_t haveLen = ae - af;
    TapeComparison out;
    out.From = haveLen > 0 ? af : c.InputAt;
    const int32_t len = std::min(std::max(wantLen, haveLen), kTapeLength - out.From);
    out.Expected = want.substr(static_cast<size_t>(wf), static_cast<size_t>(wantLen));
    out.Expected.resize(static_cast<size_t>(len), ' ');
    out.Actual = actual.substr(static_cast<size_t>(out.From), static_cast<size_t>(len));
    for (int32_t i = 0; i < len; ++i) {
        // Beyond either part a cell is simply empty; within it, it may count as 0.
        const char e = i < wantLen ? Norm(out.Expected[static_cast<size_t>(i)], zero) : ' ';
        const char a = i < haveLen ? Norm(out.Actual[static_cast<size_t>(i)], zero) : ' ';
        if (e != a)
            out.Differ.push_back(i);
    }
    out.Equal = out.Differ.empty() && wantLen <= len;
    return out;
}

std::string AlphabetMismatch(const Exercise& exercise, const CheckProgram& program)
{
    return FitAlphabet(exercise.Alphabet, program.Alphabet).Problem;
}

bool RefuseAlphabet(const Exercise& exercise, const CheckProgram& program, MachineResult& result)
{
    std::string why = AlphabetMismatch(exercise, program);
    if (why.empty())
        return false;
    result.Damaged = true;
    result.Problem = std::move(why);
    result.ProblemKind = MachineProblem::AlphabetDiffers;
    return true;
}

int64_t GuidedRunLength(int64_t spentNs, int64_t checked)
{
    constexpr int64_t kRunTime = 2'000'000;  // ns
    constexpr int64_t kLongestRun = 64;
    if (checked <= 0)
        return 1;
    return std::clamp<int64_t>(kRunTime / std::max<int64_t>(1, spentNs / checked), 1, kLongestRun);
}

std::unique_ptr<CaseRunner> MakeExerciseRunner(const Exercise& exercise, const CheckProgram& program)
{
    // Most machines of a class are over the exercise's own alphabet: no copy.
    if (program.Alphabet == exercise.Alphabet)
        return MakeCaseRunner(program);
    return MakeCaseRunner(FitProgram(program, FitAlphabet(exercise.Alphabet, program.Alphabet)));
}

RunRequest RequestOf(const ExerciseCase& c)
{
    RunRequest request{EmptyTape(), c.Start, c.StepLimit};
    request.Tape.replace(static_cast<size_t>(c.InputAt), c.Input.size(), c.Input);
    return request;
}

const char* EndingName(Ending e)
{
    switch (e) {
    case Ending::Halt: return "останов";
    case Ending::TapeEnd: return "выход за пределы ленты";
    case Ending::Loop: return "зацикливание";
    case Ending::StepLimit: return "предел шагов";
    }
    return "";
}

namespace {

// "ожидался останов", "ожидалось зацикливание": the verb agrees with the noun.
const char* ExpectedEnding(Ending e)
{
    switch (e) {
    case Ending::Halt: return "ожидался останов";
    case Ending::TapeEnd: return "ожидался выход за пределы ленты";
    case Ending::Loop: return "ожидалось зацикливание";
    case Ending::StepLimit: return "ожидался предел шагов";
    }
    return "";
}

}  // namespace

std::string EndingText(const CaseResult& r)
{
    switch (r.End) {
    case Ending::Halt: return "останов на шаге " + GroupDigits(r.Steps);
    case Ending::TapeEnd: return "выход за пределы ленты на шаге " + GroupDigits(r.Steps);
    case Ending::Loop:
        return "зацикливание с шага " + GroupDigits(r.LoopStart) + " с периодом " + GroupDigits(r.LoopPeriod);
    case Ending::StepLimit: return "превышен предел шагов (" + GroupDigits(r.Steps) + ")";
    }
    return "";
}

CaseResult CheckCase(const Exercise& exercise, const ExerciseCase& c, CaseRunner& runner, bool keepTapes,
                     const std::atomic<bool>* cancel)
{
    RunRequest request = RequestOf(c);
    request.Cancel = cancel;
    RunOutcome run = runner.Run(request);
    CaseResult r;
    r.Name = c.Name;
    r.Alphabet = runner.Alphabet();
    r.End = run.End;
    r.Steps = run.Steps;
    r.Head = run.Head;
    r.State = run.State;
    r.LoopStart = run.LoopStart;
    r.LoopPeriod = run.LoopPeriod;
    r.ExpectHead = c.ExpectHead;
    r.ExpectEnding = c.ExpectEnding;
    r.ExpectPeriod = c.ExpectPeriod;

    r.TapeChecked = c.ExpectTape.has_value();
    TapeComparison tape;
    if (r.TapeChecked) {
        tape = CompareTape(c, run.Tape, exercise.EmptyIsZero, exercise.Alphabet.Code(0));
        if (!tape.Equal) {
            r.Reasons.push_back("лента не совпадает с ожидаемой (отличающихся клеток: " +
                                std::to_string(tape.Differ.size()) + ")");
            // A marker of the machine's own that stayed is the likeliest
            // cause, and the reports show only the cells.
            int64_t own = 0;
            int32_t first = 0;
            for (int32_t i : tape.Differ) {
                const char ch = tape.Actual[static_cast<size_t>(i)];
                if (ch != ' ' && !exercise.Alphabet.IsSymbolCode(ch) && own++ == 0)
                    first = i;
            }
            if (own > 0) {
                const char ch = tape.Actual[static_cast<size_t>(first)];
                r.Reasons.push_back(
                    OwnSymbolLeftText(r.Alphabet.CellText(ch), tape.From + first + 1, own));
            }
        }
    }
    if (run.End != c.ExpectEnding)
        r.Reasons.push_back(std::string(ExpectedEnding(c.ExpectEnding)) + ", получено: " + EndingText(r));
    if (c.ExpectPeriod && run.End == Ending::Loop && run.LoopPeriod != *c.ExpectPeriod)
        r.Reasons.push_back("период зацикливания " + GroupDigits(run.LoopPeriod) + ", а ожидался " +
                            GroupDigits(*c.ExpectPeriod));
    if (c.ExpectHead && *c.ExpectHead != run.Head)
        r.Reasons.push_back("головка в клетке " + std::to_string(run.Head + 1) + ", а ожидалась клетка " +
                            std::to_string(*c.ExpectHead + 1));
    r.Passed = r.Reasons.empty();
    if (!r.Passed || keepTapes) {
        r.Input = c.Input;
        r.InputFrom = c.InputAt;
        if (!r.TapeChecked) {
            // Show the tape the run left even when only its ending counts.
            ExerciseCase none = c;
            none.ExpectTape = std::string();
            none.ExpectAt.reset();
            tape = CompareTape(none, run.Tape, exercise.EmptyIsZero, exercise.Alphabet.Code(0));
            tape.Expected.clear();
            tape.Differ.clear();
        }
        r.Tape = std::move(tape);
    }
    return r;
}

MachineResult CheckProgramCases(const Exercise& exercise, const CheckProgram& program, std::string name,
                                const std::atomic<bool>* cancel, const std::function<void(int)>& progress,
                                bool keepTapes)
{
    MachineResult result;
    result.Name = std::move(name);
    if (RefuseAlphabet(exercise, program, result))
        return result;
    auto runner = MakeExerciseRunner(exercise, program);
    for (const ExerciseCase& c : exercise.Cases) {
        if (cancel && cancel->load())
            break;
        CaseResult r = CheckCase(exercise, c, *runner, keepTapes, cancel);
        if (cancel && cancel->load())
            break;  // the run may have been cut short
        r.Index = result.Cases.size();
        (r.Passed ? result.Passed : result.Failed) += 1;
        result.Steps += r.Steps;
        result.Cases.push_back(std::move(r));
        if (progress)
            progress(static_cast<int>(result.Cases.size()));
    }
    return result;
}

BatchSummary CheckMachineFiles(const Exercise& exercise, const std::vector<std::string>& files, int threads,
                               const std::function<void(const MachineResult&)>& done,
                               const std::function<void(int, int)>& progress, const ProgramFileReader& read)
{
    const int total = static_cast<int>(files.size());
    const int cases = static_cast<int>(exercise.Cases.size());
    threads = std::max(1, threads);
    // Files begun but not yet told: each holds a line for every case, so
    // an exercise of many cases has fewer of them at a time (a worker that
    // runs too far ahead waits).
    constexpr int kMaxHeldCases = 500000;
    const int mostHeld = std::max(1, kMaxHeldCases / std::max(1, cases));
    const int window = std::min(mostHeld, 4 * threads);
    // Fewer files at a time than threads: each file's cases are split into
    // parts, so one machine with many cases still uses every core.
    const int inFlight = std::min(total, window);
    const int parts = total == 0 ? 1 : std::clamp(threads / inFlight, 1, std::max(1, cases));
    const int units = total * parts;
    threads = std::min(threads, std::max(1, units));

    auto readFile = [&](const std::string& file) { return read ? read(file) : ReadProgramFile(file); };
    // One part of one file's cases, or the whole file, from the file's reading.
    auto check = [&](int index, int part, const ProgramFileReading& reading) {
        const std::string& file = files[static_cast<size_t>(index)];
        MachineResult r;
        r.Name = file;
        if (reading.Program && RefuseAlphabet(exercise, *reading.Program, r)) {
            // Told as a machine that does not read: no case ran.
        } else if (const auto& program = reading.Program) {
            const size_t first = static_cast<size_t>(cases) * static_cast<size_t>(part) / static_cast<size_t>(parts);
            const size_t last = static_cast<size_t>(cases) * static_cast<size_t>(part + 1) / static_cast<size_t>(parts);
            auto runner = MakeExerciseRunner(exercise, *program);
            r.Cases.reserve(last - first);
            for (size_t i = first; i < last; ++i) {
                CaseResult c = CheckCase(exercise, exercise.Cases[i], *runner);
                c.Index = i;
                (c.Passed ? r.Passed : r.Failed) += 1;
                r.Steps += c.Steps;
                r.Cases.push_back(std::move(c));
            }
        } else {
            r.Damaged = true;
            r.Problem = reading.Problem;
            r.ProblemKind = reading.Kind;
            r.DamagedAt = reading.DamagedAt;
        }
        return r;
    };

    BatchSummary summary;
    summary.Machines = total;
    int told = 0;  // files handed to `done`
    auto tell = [&](const MachineResult& r) {
        ++told;
        summary.MachinesPassed += r.AllPassed() ? 1 : 0;
        summary.Damaged += r.Damaged ? 1 : 0;
        summary.BadFormat += r.BadFormat() ? 1 : 0;
        summary.Cases += static_cast<int64_t>(r.Cases.size());
        summary.Steps += r.Steps;
        if (done)
            done(r);
        if (progress)
            progress(told, total);
    };
    if (threads == 1) {
        // On one thread there is nothing to share: no worker, no handing over.
        for (int index = 0; index < total; ++index)
            tell(check(index, 0, readFile(files[static_cast<size_t>(index)])));
        return summary;
    }

    std::mutex mutex;
    std::condition_variable toldCv;   // a worker waits here for room in the window
    std::condition_variable readyCv;  // the calling thread waits here for the next file
    int waiting = 0;                  // workers waiting for room
    struct Pieces {
        std::vector<MachineResult> part;
        int done = 0;
    };
    std::map<int, Pieces> pending;  // files with parts still running
    // Each file is read once, by the first of its parts to start, and its
    // parts share the machine: one copy in memory whatever the threads, and
    // every part graded from the same version of the file.
    struct Loading {
        std::once_flag once;
        ProgramFileReading reading;
        int unstarted = 0;
    };
    std::map<int, std::shared_ptr<Loading>> loading;
    std::map<int, MachineResult> ready;
    int next = 0;     // the next unit a worker takes: file next / parts, part next % parts
    int emitted = 0;  // files taken from `ready` by the calling thread

    // A light machine is checked in less time than it takes to hand it to a
    // thread and its result back, so files are taken a run at a time, each
    // of GuidedRunLength by what the files so far took, the runs
    // shrinking as the work runs out (guided scheduling) so that no thread
    // is left with a long tail. A heavy machine is a run of its own. The
    // window grows with the runs, so that each thread can be a few runs
    // ahead, and never holds more than kMaxHeldCases cases.
    std::chrono::nanoseconds spent{0};  // by the units checked so far
    int checked = 0;
    auto runLength = [&] { return parts > 1 ? 1 : static_cast<int>(GuidedRunLength(spent.count(), checked)); };
    auto held = [&] { return std::min(mostHeld, window * runLength()); };
    auto work = [&] {
        for (;;) {
            int from;
            int count;
            std::vector<std::shared_ptr<Loading>> loads;
            {
                std::unique_lock lock(mutex);
                ++waiting;
                toldCv.wait(lock, [&] { return next >= units || next / parts - emitted < held(); });
                --waiting;
                if (next >= units)
                    return;
                from = next;
                const int room = held() - (next / parts - emitted);
                count = std::clamp((units - next) / (2 * threads), 1, std::min(room, runLength()));
                next += count;
                for (int unit = from; unit < from + count; ++unit) {
                    auto& slot = loading[unit / parts];
                    if (!slot) {
                        slot = std::make_shared<Loading>();
                        slot->unstarted = parts;
                    }
                    loads.push_back(slot);
                    if (--slot->unstarted == 0)
                        loading.erase(unit / parts);  // the last part holds it now
                }
            }
            const auto started = std::chrono::steady_clock::now();
            std::vector<std::pair<int, MachineResult>> results;
            results.reserve(static_cast<size_t>(count));
            for (int unit = from; unit < from + count; ++unit) {
                Loading& load = *loads[static_cast<size_t>(unit - from)];
                const std::string& file = files[static_cast<size_t>(unit / parts)];
                std::call_once(load.once, [&] { load.reading = readFile(file); });
                results.emplace_back(unit, check(unit / parts, unit % parts, load.reading));
                loads[static_cast<size_t>(unit - from)].reset();  // the machine goes with the last part done
            }
            const auto took = std::chrono::steady_clock::now() - started;
            bool wanted = false;
            {
                std::lock_guard lock(mutex);
                spent += took;
                checked += count;
                for (auto& [unit, r] : results) {
                    const int index = unit / parts;
                    if (parts == 1) {
                        ready.emplace(index, std::move(r));
                        wanted = wanted || index == emitted;
                        continue;
                    }
                    Pieces& pieces = pending[index];
                    pieces.part.resize(static_cast<size_t>(parts));
                    pieces.part[static_cast<size_t>(unit % parts)] = std::move(r);
                    if (++pieces.done < parts)
                        continue;
                    MachineResult whole = std::move(pieces.part[0]);
                    whole.Cases.reserve(static_cast<size_t>(cases));
                    for (int k = 1; k < parts; ++k) {
                        MachineResult& more = pieces.part[static_cast<size_t>(k)];
                        if (more.Damaged && !whole.Damaged) {
                            whole.Problem = more.Problem;
                            whole.ProblemKind = more.ProblemKind;
                            whole.DamagedAt = more.DamagedAt;
                        }
                        whole.Damaged = whole.Damaged || more.Damaged;
                        whole.Passed += more.Passed;
                        whole.Failed += more.Failed;
                        whole.Steps += more.Steps;
                        std::move(more.Cases.begin(), more.Cases.end(), std::back_inserter(whole.Cases));
                    }
                    if (whole.Damaged) {
                        whole.Cases.clear();
                        whole.Passed = whole.Failed = 0;
                        whole.Steps = 0;
                    }
                    pending.erase(index);
                    ready.emplace(index, std::move(whole));
                    wanted = wanted || index == emitted;
                }
            }
            if (wanted)
                readyCv.notify_one();
        }
    };

    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i)
        pool.emplace_back(work);

    // The results in the order of the files, as many at a time as are ready.
    std::vector<MachineResult> batch;
    while (told < total) {
        {
            std::unique_lock lock(mutex);
            emitted += static_cast<int>(batch.size());
            if (waiting > 0 && !batch.empty())
                toldCv.notify_all();
            batch.clear();
            readyCv.wait(lock, [&] { return ready.count(emitted) > 0; });
            for (auto it = ready.find(emitted); it != ready.end() && it->first == emitted + static_cast<int>(batch.size());
                 it = ready.erase(it))
                batch.push_back(std::move(it->second));
        }
        for (const MachineResult& r : batch)
            tell(r);
    }
    for (auto& t : pool)
        t.join();
    return summary;
}
