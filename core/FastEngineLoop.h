#pragma once

// The inner loop of the compiled engine, a template over a per-step hook so
// that a run's record can be compiled into it while the hook-free loop stays
// as it is. Only core's own files and the benchmark include this.

#include "FastEngine.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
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

// A configuration a walk to the loop's start begins at: the machine, the
// characters of its tape (a blank that stands there reads as the first
// symbol until it is written) and its step count.
struct WalkStart {
    Machine M;
    std::array<char, kTapeLength> Chars{};
    int64_t Count = 0;
};

// Everything a run keeps between two calls of the loop: the machine, where
// the walks begin, Brent's saved configuration, and a walk under way. On the
// heap: the run worker's stack is small.
struct LoopState {
    Machine Now;
    WalkStart Own;     // the run's first configuration between two steps
    WalkStart Origin;  // the caller's earlier one, when HasOrigin
    bool HasOrigin = false;
    bool OwnGiven = false;  // Own is the configuration the run started from
    // Brent: the saved configuration, the power of two at which the next one
    // is saved and the steps since the last was.
    Machine Saved;
    int64_t Power = 1;
    int64_t Since = 0;

    bool Detect = true;
    int64_t Limit = 1;      // steps of the whole run
    int64_t Initial = 0;    // the configuration's step count at the start
    int64_t Steps = 0;      // made since the start; the first is StepMachine's
    bool Started = false;   // the first step is made
    bool Finished = false;  // an ending closed the run: later calls give it again
    RunEnding Ending = RunEnding::Running;
    int64_t LoopStart = 0;
    int64_t LoopPeriod = 0;

    // The walk to the loop's start, once a loop has been seen: from the
    // origin, machine B walks Period steps ahead, then A and B together until
    // they meet, then A walks on to the step of the detection; failing that,
    // the same from Own.
    enum Stage : uint8_t { NoWalk, OriginAhead, OriginTogether, OriginOnLoop, OwnAhead, OwnTogether };
    Stage Walk = NoWalk;
    int64_t Period = 0;
    int64_t Latest = 0;  // the last step the loop may begin at
    int64_t Count = 0;   // steps of the stage made
    int64_t First = 0;   // the loop's start found from the origin
    Machine A;
    Machine B;
};

}  // namespace fast_engine

template <class Hook>
class FastLoop {
public:
    using State = fast_engine::LoopState;

    FastLoop(const Program& program, Configuration& config, State& state, const RunOptions& options, Hook& hook)
        : p_(program), c_(config), s_(state), o_(options), hook_(hook)
    {
    }
    // One whole run in one call, with a state of its own.
    FastLoop(const Program& program, Configuration& config, const RunOptions& options, Hook& hook)
        : own_(std::make_unique<State>()), p_(program), c_(config), s_(*own_), o_(options), hook_(hook)
    {
    }
    RunResult Run()
    {
        Begin();
        return Run(std::numeric_limits<int64_t>::max());
    }

    // A run's state before its first call: a loop may begin at the
    // configuration given, when it lies between two steps of this very
    // program, or at the caller's earlier one: the walk to the loop's start
    // begins there.
    void Begin()
    {
        s_.Detect = o_.DetectLoops;
        s_.Limit = std::max<int64_t>(1, o_.MaxSteps);
        s_.Initial = c_.StepCount;
        if (!s_.Detect)
            return;
        if (const Configuration* origin = o_.LoopOrigin;
            origin && origin->StepCount < c_.StepCount && BetweenSteps(*origin)) {
            Load(s_.Origin, *origin);
            s_.HasOrigin = true;
        }
        s_.OwnGiven = BetweenSteps(c_);
        if (s_.OwnGiven)
            Load(s_.Own, c_);
    }

    // Goes on for at most `work` steps of the machine or of the walk.
    RunResult Run(int64_t work)
    {
        using E = RunEnding;
        RunResult result;
        work = std::max<int64_t>(1, work);
        if (s_.Finished) {
            result.Ending = s_.Ending;
            result.LoopStart = s_.LoopStart;
            result.LoopPeriod = s_.LoopPeriod;
            return result;
        }
        if (!s_.Started) {
            // The first step carries out the pending command as it was read,
            // whatever the program says now; the loop then reads the program.
            s_.Started = true;
            const int64_t before = c_.StepCount;
            E ending = StepMachine(p_, c_);
            result.Steps = c_.StepCount - before;
            s_.Steps = result.Steps;
            if (ending == E::Running && s_.Limit == 1)
                ending = E::StepLimit;
            if (ending != E::Running) {
                Publish();
                return Close(result, ending);
            }
            Load(s_.Now, c_);
            if (s_.Detect && !s_.OwnGiven)
                Load(s_.Own, c_);
            s_.Saved = s_.Now;
            if (--work == 0) {
                Publish();
                return Close(result, E::Running);
            }
        }
        const E ending = s_.Walk != State::NoWalk ? Walk(work)
                         : s_.Detect              ? Loop<true>(result, work)
                                                  : Loop<false>(result, work);
        return Close(result, ending);
    }

private:
    using Entry = Program::Entry;
    using Machine = fast_engine::Machine;
    using WalkStart = fast_engine::WalkStart;

    RunResult& Close(RunResult& result, RunEnding ending)
    {
        result.Ending = ending;
        s_.Ending = ending;
        s_.Finished = ending != RunEnding::Running && ending != RunEnding::Cancelled;
        if (ending == RunEnding::Loop) {
            result.LoopStart = s_.LoopStart;
            result.LoopPeriod = s_.LoopPeriod;
        }
        return result;
    }

    // A configuration as the loop holds it. The entry is the one the loop
    // itself would have read there: an empty cell has an entry of its own
    // beside the first symbol's, and the machines the loop compares must
    // agree on it.
    void Load(Machine& m, const Configuration& c) const
    {
        for (size_t i = 0; i < m.Tape.size(); ++i)
            m.Tape[i] = p_.codeOf_[static_cast<uint8_t>(c.Tape[i])];
        m.Head = c.Head;
        const uint32_t base = static_cast<uint32_t>(c.State) * p_.stride_;
        m.At = Resolve(base + m.Tape[static_cast<size_t>(m.Head)], base, m.Head, c.Tape.data());
        m.Hash = fast_engine::HashOf(m.Tape);
    }
    void Load(WalkStart& w, const Configuration& c) const
    {
        Load(w.M, c);
        w.Chars = c.Tape;
        w.Count = c.StepCount;
    }

    // A configuration a step of this program left: a step has been counted,
    // and the command pending is the program's own for the cell read, so the
    // steps from there are the program's steps.
    bool BetweenSteps(const Configuration& c) const
    {
        if (!c.Pending || c.StepCount < 1 || c.CellState != c.State || c.State < 0 || c.State >= p_.stateCount_
            || c.Head < 0 || c.Head > kLastTapeCell)
            return false;
        const int32_t symbol = p_.SymbolOf(c.Tape[static_cast<size_t>(c.Head)]);
        if (symbol < 0 || symbol != c.CellSymbol)
            return false;
        const size_t i = static_cast<size_t>(c.State) * p_.alphabet_.size() + static_cast<size_t>(symbol);
        return p_.present_[i] && p_.commands_[i] == *c.Pending;
    }

    int32_t StateOf(uint32_t entry) const { return static_cast<int32_t>(entry / p_.stride_); }
    int32_t SymbolOfEntry(uint32_t entry) const
    {
        const auto k = static_cast<int32_t>(entry % p_.stride_);
        return k == 0 ? p_.empty_ : k - 1;
    }

    // Back into the configuration: the tape, the head, the step count, and
    // the cell of entry `shown`, whose command is pending when `pending`.
    void Store(const Machine& m, uint32_t shown, bool pending, int64_t count)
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
        c_.StepCount = count;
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
    // since `chars`, the characters of the tape the walk began with, so
    // they still hold its character.
    uint32_t Resolve(uint32_t read, uint32_t base, int32_t head, const char* chars) const
    {
        if (p_.entries_[read].Kind == Program::Other && chars[head] == ' ')
            return base + static_cast<uint32_t>(p_.empty_) + 1;
        return read;
    }

    template <bool kDetect>
    RunEnding Loop(RunResult& result, int64_t work)
    {
        using E = RunEnding;
        const Entry* const entries = p_.entries_.data();
        const uint64_t* const weights = fast_engine::kWeights.data();
        Machine& m = s_.Now;
        uint8_t* const tape = m.Tape.data();
        int32_t head = m.Head;
        uint32_t at = m.At;
        uint64_t hash = m.Hash;
        Entry x = entries[at];

        int64_t power = s_.Power;
        int64_t since = s_.Since;
        uint64_t savedHash = s_.Saved.Hash;
        int32_t savedHead = s_.Saved.Head;
        uint32_t savedBase = s_.Saved.At - s_.Saved.At % p_.stride_;
        const int64_t initial = s_.Initial;
        const int64_t begun = s_.Steps;
        int64_t done = begun;  // steps of the run, the first included
        const int64_t stop = done + std::min(work, s_.Limit - done);
        // Kept for the next call.
        // A hook that hands out its writer keeps it in locals during the
        // steps: a write to the tape (bytes, which may alias anything) would
        // otherwise make the compiler reload the hook's cursor every step.
        constexpr bool kWriter = requires { hook_.Take(); };
        [[maybe_unused]] auto writer = [&] {
            if constexpr (kWriter)
                return hook_.Take();
            else
                return 0;
        }();
        const auto keep = [&] {
            if constexpr (kWriter)
                hook_.Give(writer);
            m.Head = head;
            m.At = at;
            m.Hash = hash;
            s_.Power = power;
            s_.Since = since;
            s_.Steps = done;
            result.Steps += done - begun;
        };
        // A hook that copies the tape now and then sees the loop's tape.
        if constexpr (requires { hook_.See(tape); })
            hook_.See(tape);

        for (;;) {
            int64_t n = std::min(stop - done, fast_engine::kChunk);
            if constexpr (kDetect)
                n = std::min(n, power - since);
            // A hook with room for a bounded number of steps: the test is
            // here, not in every step.
            if constexpr (requires { hook_.Room(); }) {
                if constexpr (kWriter)
                    hook_.Give(writer);
                n = std::min<int64_t>(n, hook_.Room());
                if constexpr (kWriter)
                    writer = hook_.Take();
            }
            int64_t left = n;
            while (left > 0) {
                --left;
                const uint8_t before = tape[head];
                tape[head] = x.Write;
                if constexpr (kDetect)
                    hash += weights[head] * static_cast<uint64_t>(int64_t{x.Write} - int64_t{before});
                if constexpr (Hook::kActive) {
                    if constexpr (kWriter)
                        writer.Apply(head, before, at);
                    else
                        hook_.Apply(head, before, x.Write, at);
                }
                const int32_t next = head + x.Move;
                if (static_cast<uint32_t>(next) > static_cast<uint32_t>(kLastTapeCell)) [[unlikely]] {
                    done += n - left - 1;
                    keep();
                    Store(m, at, false, initial + done);
                    return E::TapeEnd;
                }
                head = next;
                const uint32_t base = x.Next;
                uint32_t read = base + tape[head];
                Entry y = entries[read];
                if (y.Kind != Program::Go) [[unlikely]] {
                    if (y.Kind == Program::Other) {
                        read = Resolve(read, base, head, c_.Tape.data());
                        y = entries[read];
                    }
                    if (y.Kind != Program::Go) {
                        done += n - left;
                        keep();
                        return End(m, y.Kind, at, read, base, initial + done);
                    }
                }
                at = read;
                x = y;
                if constexpr (kDetect) {
                    if (((hash ^ savedHash) | static_cast<uint32_t>(head ^ savedHead) | (base ^ savedBase)) == 0)
                        [[unlikely]] {
                        if (std::memcmp(tape, s_.Saved.Tape.data(), kTapeLength) == 0) {
                            done += n - left;
                            const int64_t period = since + (n - left);
                            keep();
                            Store(m, at, true, initial + done);
                            s_.Period = period;
                            s_.Latest = initial + done - period;
                            StartWalk(s_.HasOrigin ? State::OriginAhead : State::OwnAhead);
                            return Walk(work - (done - begun));
                        }
                    }
                }
            }
            done += n;
            if constexpr (kDetect) {
                since += n;
                if (since == power) {
                    m.Head = head;
                    m.At = at;
                    m.Hash = hash;
                    s_.Saved = m;
                    savedHash = hash;
                    savedHead = head;
                    savedBase = at - at % p_.stride_;
                    since = 0;
                    power *= 2;
                }
            }
            if (o_.Progress)
                o_.Progress->store(initial + done, std::memory_order_relaxed);
            if (done >= stop || Cancelled()) {
                keep();
                Store(m, at, true, initial + done);
                return done >= s_.Limit ? E::StepLimit : done >= stop ? E::Running : E::Cancelled;
            }
        }
    }

    // The loop met an entry that is no plain command: `read` in the state at
    // `base`, reached from the command of entry `from`.
    RunEnding End(Machine& m, uint8_t kind, uint32_t from, uint32_t read, uint32_t base, int64_t count)
    {
        switch (kind) {
        case Program::NoCommand:
            Store(m, read, false, count);
            return RunEnding::NoCommand;
        case Program::Marked:
            Store(m, read, true, count);
            return RunEnding::StopMark;
        case Program::Missing: {
            Store(m, from, false, count);
            const size_t i = static_cast<size_t>(StateOf(from)) * p_.alphabet_.size()
                             + static_cast<size_t>(SymbolOfEntry(from));
            c_.State = p_.commands_[i].NextState;
            return RunEnding::MissingState;
        }
        default:
            Store(m, from, false, count);
            c_.State = StateOf(base);
            return RunEnding::ForeignSymbol;
        }
    }

    // One plain step of a machine on a stretch the run has walked already;
    // false where the stretch holds no command to walk on.
    bool Advance(Machine& m, const char* chars) const
    {
        const Entry& x = p_.entries_[m.At];
        const uint8_t before = m.Tape[static_cast<size_t>(m.Head)];
        m.Tape[static_cast<size_t>(m.Head)] = x.Write;
        m.Hash += fast_engine::kWeights[static_cast<size_t>(m.Head)]
                  * static_cast<uint64_t>(int64_t{x.Write} - int64_t{before});
        const int32_t next = m.Head + x.Move;
        if (static_cast<uint32_t>(next) > static_cast<uint32_t>(kLastTapeCell))
            return false;
        m.Head = next;
        m.At = Resolve(x.Next + m.Tape[static_cast<size_t>(m.Head)], x.Next, m.Head, chars);
        const uint8_t kind = p_.entries_[m.At].Kind;
        return kind == Program::Go || kind == Program::Marked;
    }

    static bool Same(const Machine& a, const Machine& b)
    {
        return a.Hash == b.Hash && a.Head == b.Head && a.At == b.At && a.Tape == b.Tape;
    }

    void StartWalk(State::Stage stage)
    {
        s_.Walk = stage;
        const WalkStart& from = stage == State::OwnAhead ? s_.Own : s_.Origin;
        s_.A = from.M;
        s_.B = from.M;
        s_.Count = 0;
    }

    // The step the loop begins at, walked `work` steps at a time: looked for
    // from the caller's earlier configuration, then from the run's own
    // first. The walk may be as long as the run, and the caller may cancel
    // meanwhile. s_.Now is the configuration at the detection, s_.Period
    // steps after s_.Latest, the last step the loop may begin at.
    RunEnding Walk(int64_t work)
    {
        using E = RunEnding;
        using S = State;
        const auto cancelled = [&] { return s_.Count % fast_engine::kChunk == 0 && Cancelled(); };
        for (;;) {
            const bool fromOrigin = s_.Walk <= S::OriginOnLoop;
            const WalkStart& from = fromOrigin ? s_.Origin : s_.Own;
            const char* chars = from.Chars.data();
            bool found = false;
            switch (s_.Walk) {
            case S::OriginAhead:
            case S::OwnAhead:
                for (;;) {
                    if (s_.Count == s_.Period) {
                        s_.Walk = fromOrigin ? S::OriginTogether : S::OwnTogether;
                        s_.Count = 0;
                        break;
                    }
                    if (work <= 0)
                        return E::Running;
                    if (cancelled())
                        return E::Cancelled;
                    --work;
                    if (!Advance(s_.B, chars))
                        goto notFound;
                    ++s_.Count;
                }
                continue;
            case S::OriginTogether:
            case S::OwnTogether:
                while (!Same(s_.A, s_.B)) {
                    if (work <= 0)
                        return E::Running;
                    if (cancelled())
                        return E::Cancelled;
                    --work;
                    if (from.Count + s_.Count >= s_.Latest || !Advance(s_.A, chars) || !Advance(s_.B, chars))
                        goto notFound;
                    ++s_.Count;
                }
                s_.First = from.Count + s_.Count;
                if (!fromOrigin) {
                    found = true;
                    break;
                }
                // A loop from there, and this run's when its configuration
                // at the step of the detection is the one the run has now.
                s_.Walk = S::OriginOnLoop;
                s_.Count = (s_.Latest + s_.Period - s_.First) % s_.Period;
                continue;
            case S::OriginOnLoop:
                while (s_.Count > 0) {
                    if (work <= 0)
                        return E::Running;
                    --work;
                    if (!Advance(s_.A, chars))
                        goto notFound;
                    --s_.Count;
                }
                found = Same(s_.A, s_.Now);
                break;
            case S::NoWalk:
                throw std::logic_error("no walk under way");
            }
            if (found) {
                s_.Walk = S::NoWalk;
                s_.LoopStart = s_.First;
                s_.LoopPeriod = s_.Period;
                return E::Loop;
            }
        notFound:
            // Not the road this run took: from the run's own first configuration.
            if (!fromOrigin)
                throw std::logic_error("the loop's stretch changed when walked again");
            StartWalk(S::OwnAhead);
        }
    }

    bool Cancelled() const { return o_.Cancel && o_.Cancel->load(std::memory_order_relaxed); }

    std::unique_ptr<State> own_;
    const Program& p_;
    Configuration& c_;
    State& s_;
    const RunOptions& o_;
    Hook& hook_;
};
