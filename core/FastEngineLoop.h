#pragma once

// The inner loop of the compiled engine, a template over a per-step hook so
// that a run's record can be compiled into it while the hook-free loop stays
// as it is. Only core's own files and the benchmark include this.

#include "FastEngine.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>

// The hook-free loop: every call vanishes.
struct NoStepHook {
    static constexpr bool kActive = false;
    // A step of the loop carries out the command of entry `entry`: it writes
    // tape code `after` over `before` at cell `head`. The first step of each
    // Run goes through StepMachine and is not seen here.
    void Apply(int32_t /*head*/, uint8_t /*before*/, uint8_t /*after*/, uint32_t /*entry*/) {}
};

namespace fast_engine {

// Random odd weights, one per cell: the tape's hash is the sum of code x
// weight, updated by one product per write. A match is only a hint; a full
// comparison decides.
constexpr std::array<uint64_t, kTapeLength> MakeWeights()
{
    std::array<uint64_t, kTapeLength> w{};
    uint64_t x = 0x2545F4914F6CDD1DULL;
    for (auto& v : w) {
        x += 0x9E3779B97F4A7C15ULL;
        uint64_t z = x;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        v = (z ^ (z >> 31)) | 1;
    }
    return w;
}
inline constexpr std::array<uint64_t, kTapeLength> kWeights = MakeWeights();

// How often the loop looks at Cancel and stores Progress.
constexpr int64_t kChunk = int64_t{1} << 16;

// The machine as the loop holds it: tape codes, head, the entry of the
// pending command, the tape's hash.
struct Machine {
    std::array<uint8_t, kTapeLength> Tape{};
    int32_t Head = 0;
    uint32_t At = 0;
    uint64_t Hash = 0;
};

inline uint64_t HashOf(const std::array<uint8_t, kTapeLength>& tape)
{
    uint64_t h = 0;
    for (size_t i = 0; i < tape.size(); ++i)
        h += kWeights[i] * tape[i];
    return h;
}

}  // namespace fast_engine

template <class Hook>
class FastLoop {
public:
    FastLoop(const Program& program, Configuration& config, const RunOptions& options, Hook& hook)
        : p_(program), c_(config), o_(options), hook_(hook)
    {
    }

    RunResult Run()
    {
        using E = RunEnding;
        RunResult result;
        const int64_t limit = std::max<int64_t>(1, o_.MaxSteps);
        // The first step carries out the pending command as it was read,
        // whatever the program says now; the loop then reads the program.
        const int64_t before = c_.StepCount;
        // A loop may begin at the configuration given, when it lies between
        // two steps of this very program: the walk to the loop's start then
        // begins there, one step before this call's first.
        std::unique_ptr<Work> work;
        const bool fromGiven = o_.DetectLoops && BetweenSteps();
        if (fromGiven) {
            work = std::make_unique<Work>();
            Load(work->Start);
        }
        result.Ending = StepMachine(p_, c_);
        result.Steps = c_.StepCount - before;
        if (result.Ending == E::Running && limit == 1)
            result.Ending = E::StepLimit;
        if (result.Ending != E::Running) {
            Publish();
            return result;
        }
        if (!work)
            work = std::make_unique<Work>();
        Load(work->Now);
        if (!fromGiven)
            work->Start = work->Now;
        const int64_t origin = fromGiven ? before : c_.StepCount;
        result.Ending =
            o_.DetectLoops ? Loop<true>(*work, result, limit, origin) : Loop<false>(*work, result, limit, origin);
        return result;
    }

private:
    using Entry = Program::Entry;
    using Machine = fast_engine::Machine;

    // What the loop keeps beside the machine: the configuration it began
    // with and the one Brent's method saved last. On the heap: the run
    // worker's stack is small.
    struct Work {
        Machine Now;
        Machine Start;
        Machine Saved;
        Machine A;
        Machine B;
    };

    // The configuration as the loop holds it. The entry is the one the loop
    // itself would have read there: an empty cell has an entry of its own
    // beside the first symbol's, and the machines the loop compares must
    // agree on it.
    void Load(Machine& m) const
    {
        for (size_t i = 0; i < m.Tape.size(); ++i)
            m.Tape[i] = p_.codeOf_[static_cast<uint8_t>(c_.Tape[i])];
        m.Head = c_.Head;
        const uint32_t base = static_cast<uint32_t>(c_.State) * p_.stride_;
        m.At = Resolve(base + m.Tape[static_cast<size_t>(m.Head)], base, m.Head);
        m.Hash = fast_engine::HashOf(m.Tape);
    }

    // The configuration given is one a step of this program left: a step
    // has been counted, and the command pending is the program's own for
    // the cell read, so the steps from here are the program's steps.
    bool BetweenSteps() const
    {
        if (!c_.Pending || c_.StepCount < 1 || c_.CellState != c_.State || c_.State < 0
            || c_.State >= p_.stateCount_ || c_.Head < 0 || c_.Head > kLastTapeCell)
            return false;
        const int32_t symbol = p_.SymbolOf(c_.Tape[static_cast<size_t>(c_.Head)]);
        if (symbol < 0 || symbol != c_.CellSymbol)
            return false;
        const size_t i = static_cast<size_t>(c_.State) * p_.alphabet_.size() + static_cast<size_t>(symbol);
        return p_.present_[i] && p_.commands_[i] == *c_.Pending;
    }

    int32_t StateOf(uint32_t entry) const { return static_cast<int32_t>(entry / p_.stride_); }
    int32_t SymbolOfEntry(uint32_t entry) const
    {
        return std::max<int32_t>(0, static_cast<int32_t>(entry % p_.stride_) - 1);
    }

    // Back into the configuration: the tape, the head, and the cell of entry
    // `shown`, whose command is pending when `pending`.
    void Store(const Machine& m, uint32_t shown, bool pending, int64_t steps)
    {
        const auto other = static_cast<uint8_t>(p_.alphabet_.size() + 1);
        for (size_t i = 0; i < m.Tape.size(); ++i) {
            const uint8_t code = m.Tape[i];
            // A character outside the alphabet is never written by a step: it stands as it was.
            if (code != other)
                c_.Tape[i] = code == 0 ? '\0' : p_.alphabet_[code - 1u];
        }
        c_.Head = m.Head;
        c_.CellState = StateOf(shown);
        c_.CellSymbol = SymbolOfEntry(shown);
        c_.State = c_.CellState;
        c_.StepCount += steps;
        if (pending)
            c_.Pending = p_.commands_[static_cast<size_t>(c_.CellState) * p_.alphabet_.size()
                                      + static_cast<size_t>(c_.CellSymbol)];
        else
            c_.Pending.reset();
        Publish();
    }

    void Publish() const
    {
        if (o_.Progress)
            o_.Progress->store(c_.StepCount, std::memory_order_relaxed);
    }

    // The entry `read` met reading cell `head` in the state whose entries
    // begin at `base`, or the first symbol's for a blank that stands in the
    // cell, which reads as that symbol. Such a cell has not been written
    // since the run began, so the configuration still holds its character.
    uint32_t Resolve(uint32_t read, uint32_t base, int32_t head) const
    {
        if (p_.entries_[read].Kind == Program::Other && c_.Tape[static_cast<size_t>(head)] == ' ')
            return base + 1;
        return read;
    }

    // w.Start holds the configuration after step `origin`, the first the
    // loop's start is looked for from.
    template <bool kDetect>
    RunEnding Loop(Work& w, RunResult& result, int64_t limit, [[maybe_unused]] int64_t origin)
    {
        using E = RunEnding;
        const Entry* const entries = p_.entries_.data();
        const uint64_t* const weights = fast_engine::kWeights.data();
        Machine& m = w.Now;
        uint8_t* const tape = m.Tape.data();
        int32_t head = m.Head;
        uint32_t at = m.At;
        uint64_t hash = m.Hash;
        Entry x = entries[at];

        // Brent: the saved configuration, the steps since it was saved and
        // the power of two at which the next one is saved.
        int64_t power = 1;
        int64_t since = 0;
        uint64_t savedHash = hash;
        int32_t savedHead = head;
        uint32_t savedBase = at - at % p_.stride_;
        if constexpr (kDetect)
            w.Saved = m;
        const int64_t startCount = c_.StepCount;
        // A hook that copies the tape now and then sees the loop's tape.
        if constexpr (requires { hook_.See(tape); })
            hook_.See(tape);

        for (;;) {
            int64_t n = std::min(limit - result.Steps, fast_engine::kChunk);
            if constexpr (kDetect)
                n = std::min(n, power - since);
            // A hook with room for a bounded number of steps: the test is
            // here, not in every step.
            if constexpr (requires { hook_.Room(); })
                n = std::min<int64_t>(n, hook_.Room());
            int64_t left = n;
            while (left > 0) {
                --left;
                const uint8_t before = tape[head];
                tape[head] = x.Write;
                if constexpr (kDetect)
                    hash += weights[head] * static_cast<uint64_t>(int64_t{x.Write} - int64_t{before});
                if constexpr (Hook::kActive)
                    hook_.Apply(head, before, x.Write, at);
                const int32_t next = head + x.Move;
                if (static_cast<uint32_t>(next) > static_cast<uint32_t>(kLastTapeCell)) [[unlikely]] {
                    result.Steps += n - left - 1;
                    m.Head = head;
                    Store(m, at, false, result.Steps - 1);
                    return E::TapeEnd;
                }
                head = next;
                const uint32_t base = x.Next;
                uint32_t read = base + tape[head];
                Entry y = entries[read];
                if (y.Kind != Program::Go) [[unlikely]] {
                    if (y.Kind == Program::Other) {
                        read = Resolve(read, base, head);
                        y = entries[read];
                    }
                    if (y.Kind != Program::Go) {
                        result.Steps += n - left;
                        m.Head = head;
                        return End(m, y.Kind, at, read, base, result.Steps - 1);
                    }
                }
                at = read;
                x = y;
                if constexpr (kDetect) {
                    if (((hash ^ savedHash) | static_cast<uint32_t>(head ^ savedHead) | (base ^ savedBase)) == 0)
                        [[unlikely]] {
                        if (std::memcmp(tape, w.Saved.Tape.data(), kTapeLength) == 0) {
                            result.Steps += n - left;
                            m.Head = head;
                            m.At = at;
                            m.Hash = hash;
                            const int64_t period = since + (n - left);
                            const std::optional<int64_t> first = CycleStart(w, period);
                            Store(m, at, true, result.Steps - 1);
                            if (!first)
                                return E::Cancelled;
                            result.LoopPeriod = period;
                            result.LoopStart = origin + *first;
                            return E::Loop;
                        }
                    }
                }
            }
            result.Steps += n;
            if constexpr (kDetect) {
                since += n;
                if (since == power) {
                    m.Head = head;
                    m.At = at;
                    m.Hash = hash;
                    w.Saved = m;
                    savedHash = hash;
                    savedHead = head;
                    savedBase = at - at % p_.stride_;
                    since = 0;
                    power *= 2;
                }
            }
            if (o_.Progress)
                o_.Progress->store(startCount + result.Steps - 1, std::memory_order_relaxed);
            const bool atLimit = result.Steps >= limit;
            if (atLimit || Cancelled()) {
                m.Head = head;
                Store(m, at, true, result.Steps - 1);
                return atLimit ? E::StepLimit : E::Cancelled;
            }
        }
    }

    // The loop met an entry that is no plain command: `read` in the state at
    // `base`, reached from the command of entry `from`.
    RunEnding End(Machine& m, uint8_t kind, uint32_t from, uint32_t read, uint32_t base, int64_t steps)
    {
        switch (kind) {
        case Program::NoCommand:
            Store(m, read, false, steps);
            return RunEnding::NoCommand;
        case Program::Marked:
            Store(m, read, true, steps);
            return RunEnding::StopMark;
        case Program::Missing: {
            Store(m, from, false, steps);
            const size_t i = static_cast<size_t>(StateOf(from)) * p_.alphabet_.size()
                             + static_cast<size_t>(SymbolOfEntry(from));
            c_.State = p_.commands_[i].NextState;
            return RunEnding::MissingState;
        }
        default:
            Store(m, from, false, steps);
            c_.State = StateOf(base);
            return RunEnding::ForeignSymbol;
        }
    }

    // One plain step of a machine on a stretch the loop has walked already.
    void Advance(Machine& m) const
    {
        const Entry& x = p_.entries_[m.At];
        const uint8_t before = m.Tape[static_cast<size_t>(m.Head)];
        m.Tape[static_cast<size_t>(m.Head)] = x.Write;
        m.Hash += fast_engine::kWeights[static_cast<size_t>(m.Head)]
                  * static_cast<uint64_t>(int64_t{x.Write} - int64_t{before});
        m.Head += x.Move;
        m.At = x.Next + m.Tape[static_cast<size_t>(m.Head)];
        m.At = Resolve(m.At, x.Next, m.Head);
        if (p_.entries_[m.At].Kind != Program::Go)
            throw std::logic_error("the loop's stretch changed when walked again");
    }

    static bool Same(const Machine& a, const Machine& b)
    {
        return a.Hash == b.Hash && a.Head == b.Head && a.At == b.At && a.Tape == b.Tape;
    }

    // The first step, counted from the loop's start, from which the
    // configuration recurs every `period` steps: one machine walks `period`
    // steps ahead, then both walk together until they meet. Nothing when
    // the caller cancels meanwhile: the walk may be as long as the run.
    std::optional<int64_t> CycleStart(Work& w, int64_t period) const
    {
        w.A = w.Start;
        w.B = w.Start;
        for (int64_t i = 0; i < period; ++i) {
            if (i % fast_engine::kChunk == 0 && Cancelled())
                return std::nullopt;
            Advance(w.B);
        }
        int64_t k = 0;
        while (!Same(w.A, w.B)) {
            if (k % fast_engine::kChunk == 0 && Cancelled())
                return std::nullopt;
            Advance(w.A);
            Advance(w.B);
            ++k;
        }
        return k;
    }

    bool Cancelled() const { return o_.Cancel && o_.Cancel->load(std::memory_order_relaxed); }

    const Program& p_;
    Configuration& c_;
    const RunOptions& o_;
    Hook& hook_;
};
