/*
 * Flattens a compiled program, a configuration, a suspended run and a run's record into byte
 * buffers and builds them again from such buffers. A writing function fills a Writer field by
 * field, and its reading partner takes the same fields in the same order from a Reader, so the two
 * must change together. A field out of bounds throws Refused inside, which the reading functions
 * turn into nothing, null or false. A run's bytes lean on the other pieces: its machines hold
 * indexes into the compiled table, so the program is rebuilt first and passed in, and so is the
 * record if there is one.
 */
#include "RunBytes.h"

#include "ResumableRunState.h"
#include "RunRecord.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

struct ResumableRunAccess {
    static ResumableRun::State& Of(const ResumableRun& run) { return *run.s_; }
};

namespace {

// "TMRB", a version, the buffer's kind.
constexpr std::array<uint8_t, 4> kTag{'T', 'M', 'R', 'B'};
// The Reader accepts exactly this number, so a change in the order, width or meaning of a field
// needs a new one; otherwise old buffers would be read as if they had the new layout.
constexpr uint16_t kVersion = 1;
// These values go into the buffers, so they must keep their numbers; renumbering would make a
// buffer of one kind pass for another.
enum class Kind : uint8_t { Program = 1, Configuration = 2, RunState = 3, Record = 4 };

// A compiled table of at most 2^25 entries, 256 MiB: room for a machine
// file's 100,000 states over the largest alphabet.
constexpr uint64_t kMaxEntries = uint64_t{1} << 25;

// Appends fields with no padding between them. The header takes 7 bytes (tag 4, version 2, kind
// 1), so later numbers mostly lie at unaligned offsets and are copied with memcpy, not stored
// through a typed pointer.
class Writer {
public:
    explicit Writer(Kind kind)
    {
        Bytes(kTag.data(), kTag.size());
        Put(kVersion);
        Put(static_cast<uint8_t>(kind));
    }
    // Appends sizeof(T) bytes, the lowest first: a uint16_t of 0x0102 becomes 02 01. The width
    // comes from the argument's type, so changing a field's type changes the format; that is why
    // callers cast sizes and enums before passing them.
    template <class T>
    void Put(T value)
    {
        static_assert(std::is_integral_v<T>);
        using U = std::make_unsigned_t<T>;
        auto u = static_cast<U>(value);
        // A little-endian host already holds the number in the buffer's byte order, so it is
        // copied whole; the loop below gives the same bytes on other hosts.
        if constexpr (std::endian::native == std::endian::little) {
            const size_t at = out_.size();
            out_.resize(at + sizeof(T));
            std::memcpy(out_.data() + at, &u, sizeof(T));
            return;
        }
        for (size_t i = 0; i < sizeof(T); ++i) {
            out_.push_back(static_cast<uint8_t>(u & 0xff));
            u = static_cast<U>(u >> 4 >> 4);
        }
    }
    // std::make_unsigned has no form for bool, so a flag goes through Put as one byte, 0 or 1.
    void Bool(bool b) { Put(static_cast<uint8_t>(b)); }
    void Bytes(const void* data, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        out_.insert(out_.end(), p, p + size);
    }
    void Reserve(size_t more) { out_.reserve(out_.size() + more); }
    std::vector<uint8_t> Take() { return std::move(out_); }

private:
    std::vector<uint8_t> out_;
};

// Any read past the end, or any field out of its bounds, throws Refused.
struct Refused {};

// Walks once over bytes it does not own, so the span must stay alive while it reads. at_ never
// passes the end: it advances only after Need has found enough bytes left.
class Reader {
public:
    Reader(std::span<const uint8_t> bytes, Kind kind) : in_(bytes)
    {
        std::array<uint8_t, 4> tag{};
        Bytes(tag.data(), tag.size());
        // The operands run left to right, which is what takes the version before the kind, as the
        // Writer puts them; swapping them would read the wrong bytes.
        if (tag != kTag || Get<uint16_t>() != kVersion || Get<uint8_t>() != static_cast<uint8_t>(kind))
            throw Refused{};
    }
    template <class T>
    T Get()
    {
        static_assert(std::is_integral_v<T>);
        using U = std::make_unsigned_t<T>;
        Need(sizeof(T));
        U u = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&u, in_.data() + at_, sizeof(T));
            at_ += sizeof(T);
            return static_cast<T>(u);
        }
        // Builds the number from its highest byte down: for 02 01 it takes 01 first, shifts it up
        // and adds 02, giving 0x0102.
        for (size_t i = sizeof(T); i-- > 0;)
            u = static_cast<U>(static_cast<U>(u << 4 << 4) | in_[at_ + i]);
        at_ += sizeof(T);
        return static_cast<T>(u);
    }
    // Both bounds are allowed values. If hi is below lo, no value passes: a program with 0 states
    // asks for a state from 0 to -1, so a buffer that lists a command for it is refused.
    template <class T>
    T Get(T lo, T hi)
    {
        const T v = Get<T>();
        if (v < lo || v > hi)
            throw Refused{};
        return v;
    }
    // A byte other than 0 or 1 is refused rather than taken as true.
    bool Bool() { return Get<uint8_t>(0, 1) != 0; }
    void Bytes(void* data, size_t size)
    {
        Need(size);
        std::memcpy(data, in_.data() + at_, size);
        at_ += size;
    }
    size_t Left() const { return in_.size() - at_; }
    // Called once the last field is read, so a buffer with bytes left over is refused as well as
    // one that is cut.
    void End() const
    {
        if (at_ != in_.size())
            throw Refused{};
    }

private:
    void Need(size_t size) const
    {
        // Compares with what is left instead of adding size to at_, since that sum could wrap
        // round for a huge size and let the read through.
        if (size > in_.size() - at_)
            throw Refused{};
    }
    std::span<const uint8_t> in_;
    size_t at_ = 0;
};

// A quarter of the range leaves room for sums: a record's first step plus its number of steps, at
// most RunRecord::kMaxSteps, cannot overflow.
constexpr int64_t kCountMax = std::numeric_limits<int64_t>::max() / 4;

// Six bytes: symbol, move, next state. The limit on the count of commands in ProgramFromBytes is
// worked out from this size.
void PutCommand(Writer& w, const Command& c)
{
    w.Put(static_cast<uint8_t>(c.Symbol));
    w.Put(static_cast<uint8_t>(c.Move));
    w.Put(c.NextState);
}
Command GetCommand(Reader& r)
{
    Command c;
    c.Symbol = static_cast<char>(r.Get<uint8_t>());
    c.Move = static_cast<char>(r.Get<uint8_t>());
    if (c.Move != '<' && c.Move != '>' && c.Move != '!')
        throw Refused{};
    c.NextState = r.Get<int32_t>(0, std::numeric_limits<int32_t>::max());
    return c;
}

// The length varies: the pending command's six bytes are there only when the flag before them is
// 1, and the reader decides by that flag whether to take them.
void PutConfiguration(Writer& w, const Configuration& c)
{
    w.Bytes(c.Tape.data(), c.Tape.size());
    w.Put(c.Head);
    w.Put(c.State);
    w.Bool(c.Pending.has_value());
    if (c.Pending)
        PutCommand(w, *c.Pending);
    w.Put(c.StepCount);
    w.Put(c.CellState);
    w.Put(c.CellSymbol);
}
// The lower bound of -1 for the state and the two cell fields lets through the value that stands
// outside the columns and codes, while the head must be a real tape cell because it is used as an
// index.
Configuration GetConfiguration(Reader& r)
{
    Configuration c;
    r.Bytes(c.Tape.data(), c.Tape.size());
    c.Head = r.Get<int32_t>(0, kLastTapeCell);
    c.State = r.Get<int32_t>(-1, std::numeric_limits<int32_t>::max());
    if (r.Bool())
        c.Pending = GetCommand(r);
    c.StepCount = r.Get<int64_t>(0, kCountMax);
    c.CellState = r.Get<int32_t>(-1, std::numeric_limits<int32_t>::max());
    c.CellSymbol = r.Get<int32_t>(-1, 255);
    return c;
}

using Layout = FastLoop<ProgramLayout>;
using fast_engine::LoopState;
using fast_engine::Machine;
using fast_engine::WalkStart;

// The hash is not written: the reader works it out from the tape.
void PutMachine(Writer& w, const Machine& m)
{
    w.Bytes(m.Tape.data(), m.Tape.size());
    w.Put(m.Head);
    w.Put(m.At);
}
// A machine the loop can step on: tape codes of the program, the head on the
// tape, an entry with a command. One not in use is read and left empty.
Machine GetMachine(Reader& r, const Program& program, bool used)
{
    // The bytes are taken before `used` is looked at, so a machine has the same length whether it
    // is in use or not and the fields after it stay in step.
    Machine m;
    r.Bytes(m.Tape.data(), m.Tape.size());
    m.Head = r.Get<int32_t>();
    m.At = r.Get<uint32_t>();
    if (!used)
        return {};
    // Codes run from 0 to one more than the number of symbols: with two symbols 0 to 3 pass and 4
    // is refused.
    const auto codes = static_cast<uint8_t>(program.Alphabet().size() + 1);
    for (const uint8_t code : m.Tape)
        if (code > codes)
            throw Refused{};
    if (m.Head < 0 || m.Head > kLastTapeCell || !Layout::HoldsCommand(program, m.At))
        throw Refused{};
    // Worked out from the tape just checked, so the hash cannot disagree with it, as one carried
    // in the buffer could.
    m.Hash = fast_engine::HashOf(m.Tape);
    return m;
}
void PutWalkStart(Writer& w, const WalkStart& s)
{
    PutMachine(w, s.M);
    w.Bytes(s.Chars.data(), s.Chars.size());
    w.Put(s.Count);
}
WalkStart GetWalkStart(Reader& r, const Program& program, bool used)
{
    WalkStart s;
    s.M = GetMachine(r, program, used);
    r.Bytes(s.Chars.data(), s.Chars.size());
    s.Count = r.Get<int64_t>(0, kCountMax);
    return s;
}

}  // namespace

// Goes over the table twice for commands and twice for marks, because the count must stand before
// the items. Just the cells that hold something are written, in order of state and then symbol.
std::vector<uint8_t> ProgramBytes(const Program& program)
{
    Writer w(Kind::Program);
    w.Put(program.StateCount());
    const std::string& symbols = program.Alphabet();
    w.Put(static_cast<uint16_t>(symbols.size()));
    w.Bytes(symbols.data(), symbols.size());
    w.Put(program.Blank());
    const auto count = static_cast<int32_t>(symbols.size());
    uint64_t commands = 0, marks = 0;
    for (int32_t s = 0; s < program.StateCount(); ++s)
        for (int32_t a = 0; a < count; ++a) {
            // has_value() and StopMarkAt add 1 or 0 to the totals, so these must select the same
            // cells as the writing loops below; a difference would make the reader stop too early
            // or run into the next section.
            commands += program.CommandAt(s, a).has_value();
            marks += program.StopMarkAt(s, a);
        }
    w.Put(commands);
    for (int32_t s = 0; s < program.StateCount(); ++s)
        for (int32_t a = 0; a < count; ++a)
            if (const auto c = program.CommandAt(s, a)) {
                w.Put(s);
                w.Put(static_cast<uint8_t>(a));
                PutCommand(w, *c);
            }
    w.Put(marks);
    for (int32_t s = 0; s < program.StateCount(); ++s)
        for (int32_t a = 0; a < count; ++a)
            if (program.StopMarkAt(s, a)) {
                w.Put(s);
                w.Put(static_cast<uint8_t>(a));
            }
    return w.Take();
}

std::optional<Program> ProgramFromBytes(std::span<const uint8_t> bytes)
{
    try {
        Reader r(bytes, Kind::Program);
        const int32_t states = r.Get<int32_t>(0, std::numeric_limits<int32_t>::max());
        std::string symbols(r.Get<uint16_t>(1, 250), '\0');
        r.Bytes(symbols.data(), symbols.size());
        const auto count = static_cast<int32_t>(symbols.size());
        const int32_t blank = r.Get<int32_t>(-1, count - 1);
        // The table's size before it is made: the compiled table has a power
        // of two of entries per state, at least the symbols and two more.
        uint64_t stride = 1;
        // Two symbols need 4 entries and get a stride of 4; three need 5 and get 8; 250 need 252
        // and get 256. The product below counts one state more than the program has and is taken
        // in 64 bits, so it cannot wrap before it is compared.
        while (stride < static_cast<uint64_t>(count) + 2)
            stride *= 2;
        if ((static_cast<uint64_t>(states) + 1) * stride > kMaxEntries)
            return std::nullopt;
        Program program(states, symbols, blank);
        // A command takes 10 bytes, a mark 5: no count beyond what is there.
        const uint64_t commands = r.Get<uint64_t>(0, r.Left() / 10);
        for (uint64_t i = 0; i < commands; ++i) {
            const int32_t s = r.Get<int32_t>(0, states - 1);
            const int32_t a = r.Get<uint8_t>(0, static_cast<uint8_t>(count - 1));
            // The writer gives a cell one command at most, so a second one for the same cell is
            // refused instead of replacing the first.
            if (program.CommandAt(s, a))
                return std::nullopt;
            program.SetCommand(s, a, GetCommand(r));
        }
        const uint64_t marks = r.Get<uint64_t>(0, r.Left() / 5);
        for (uint64_t i = 0; i < marks; ++i) {
            const int32_t s = r.Get<int32_t>(0, states - 1);
            const int32_t a = r.Get<uint8_t>(0, static_cast<uint8_t>(count - 1));
            program.SetStopMark(s, a);
        }
        r.End();
        return program;
    } catch (const Refused&) {
    } catch (const std::invalid_argument&) {  // what the program itself refuses
    } catch (const std::out_of_range&) {
    }
    return std::nullopt;
}

std::vector<uint8_t> ConfigurationBytes(const Configuration& config)
{
    Writer w(Kind::Configuration);
    PutConfiguration(w, config);
    return w.Take();
}

std::optional<Configuration> ConfigurationFromBytes(std::span<const uint8_t> bytes)
{
    try {
        Reader r(bytes, Kind::Configuration);
        Configuration c = GetConfiguration(r);
        r.End();
        return c;
    } catch (const Refused&) {
        return std::nullopt;
    }
}

// Writes the fields in the order RunFromBytes reads them. The machines and walk starts are written
// even when they are not in use; the reader tells from the flags and the stage before them which
// ones count, so those fields must come first.
std::vector<uint8_t> RunStateBytes(const ResumableRun& run)
{
    const ResumableRun::State& s = ResumableRunAccess::Of(run);
    const LoopState& l = s.Loop;
    Writer w(Kind::RunState);
    PutConfiguration(w, s.Config);
    w.Bool(l.Detect);
    w.Put(l.Limit);
    w.Put(l.Initial);
    w.Put(l.Steps);
    w.Bool(l.Started);
    w.Bool(l.Finished);
    w.Put(static_cast<uint8_t>(l.Ending));
    w.Put(l.LoopStart);
    w.Put(l.LoopPeriod);
    w.Bool(l.HasOrigin);
    w.Bool(l.OwnGiven);
    w.Put(l.Power);
    w.Put(l.Since);
    w.Put(static_cast<uint8_t>(l.Walk));
    w.Put(l.Period);
    w.Put(l.Latest);
    w.Put(l.Count);
    w.Put(l.First);
    PutMachine(w, l.Now);
    PutMachine(w, l.Saved);
    PutWalkStart(w, l.Own);
    PutWalkStart(w, l.Origin);
    PutMachine(w, l.A);
    PutMachine(w, l.B);
    return w.Take();
}

// Reads the plain fields first, then checks that they agree with each other, and only then the
// machines, since which of them must be valid follows from those fields.
std::unique_ptr<ResumableRun> RunFromBytes(std::span<const uint8_t> bytes, const Program& program, RunRecord* record)
{
    try {
        Reader r(bytes, Kind::RunState);
        const Configuration config = GetConfiguration(r);
        LoopState l;
        l.Detect = r.Bool();
        l.Limit = r.Get<int64_t>(1, std::numeric_limits<int64_t>::max());
        l.Initial = r.Get<int64_t>(0, kCountMax);
        l.Steps = r.Get<int64_t>(0, l.Limit);
        l.Started = r.Bool();
        l.Finished = r.Bool();
        l.Ending = static_cast<RunEnding>(r.Get<uint8_t>(0, static_cast<uint8_t>(RunEnding::Cancelled)));
        l.LoopStart = r.Get<int64_t>(0, kCountMax);
        l.LoopPeriod = r.Get<int64_t>(0, kCountMax);
        l.HasOrigin = r.Bool();
        l.OwnGiven = r.Bool();
        // Brent's power at most doubles the steps made: it never overflows.
        l.Power = r.Get<int64_t>(1, 2 * l.Steps + 2);
        l.Since = r.Get<int64_t>(0, l.Power - 1);
        l.Walk = static_cast<LoopState::Stage>(r.Get<uint8_t>(0, LoopState::OwnTogether));
        l.Period = r.Get<int64_t>(0, kCountMax);
        l.Latest = r.Get<int64_t>(0, kCountMax);
        l.Count = r.Get<int64_t>(0, kCountMax);
        l.First = r.Get<int64_t>(0, kCountMax);
        // Finished must say the same as Ending: a Loop ending with Finished unset is refused, and
        // so is Finished with Cancelled. A run that has not started can be neither finished nor
        // past step 0.
        if ((l.Finished != (l.Ending != RunEnding::Running && l.Ending != RunEnding::Cancelled))
            || (l.Finished && !l.Started) || (!l.Started && l.Steps != 0))
            return nullptr;
        const bool walking = l.Walk != LoopState::NoWalk;
        // A walk to the loop's start happens only in a started, unfinished run that looks for
        // loops, with a known period of at least 1. While one machine goes ahead, Count may reach
        // the period; on the loop it must stay below it. The stages up to OriginOnLoop start from
        // the given origin, so they need one.
        if (walking) {
            const bool ahead = l.Walk == LoopState::OriginAhead || l.Walk == LoopState::OwnAhead;
            if (!l.Detect || l.Finished || !l.Started || l.Period < 1 || (ahead && l.Count > l.Period)
                || (l.Walk == LoopState::OriginOnLoop && l.Count >= l.Period)
                || (l.Walk <= LoopState::OriginOnLoop && !l.HasOrigin))
                return nullptr;
        }
        if ((l.HasOrigin || l.OwnGiven) && !l.Detect)
            return nullptr;
        // The current machine matters only while the run can still step. Otherwise it is left
        // empty, so the placeholder bytes of a run that has not begun or has ended are not checked
        // against the table.
        const bool stepping = l.Started && !l.Finished;
        l.Now = GetMachine(r, program, stepping);
        l.Saved = GetMachine(r, program, stepping && l.Detect);
        l.Own = GetWalkStart(r, program, l.Detect && (l.Started || l.OwnGiven));
        l.Origin = GetWalkStart(r, program, l.HasOrigin);
        l.A = GetMachine(r, program, walking);
        l.B = GetMachine(r, program, walking);
        r.End();

        // The buffer has been checked to its end by now, so a refused one never reaches the
        // constructor and the record it is given. The run is made as a new one from the
        // configuration, then its loop state is replaced by the one read, which puts it back in
        // mid-run.
        RunOptions options{.MaxSteps = l.Limit, .DetectLoops = l.Detect};
        auto run = std::make_unique<ResumableRun>(program, config, options, record);
        ResumableRunAccess::Of(*run).Loop = l;
        return run;
    } catch (const Refused&) {
        return nullptr;
    }
}

// Writes the configuration at the first step, then the changes, then the state at the end. The
// checkpoints inside the record are left out, because the changes are enough to rebuild them.
std::vector<uint8_t> RecordBytes(const RunRecord& record)
{
    Writer w(Kind::Record);
    const std::string& codes = record.Alphabet.Codes();
    w.Put(static_cast<uint16_t>(codes.size()));
    w.Bytes(codes.data(), codes.size());
    w.Put(record.Alphabet.Blank());
    w.Bool(!record.IsEmpty());
    if (record.IsEmpty())
        return w.Take();
    RunRecord::Reader at(record);
    at.Seek(record.FirstStep());
    w.Put(record.FirstStep());
    w.Bytes(at.Tape().data(), at.Tape().size());
    w.Put(at.Head());
    w.Put(at.State());
    // The number of changes, one less than StepCount(), which also counts the configuration the
    // record opens with: from step 10 to step 14 there are 4.
    const int64_t steps = record.LastStep() - record.FirstStep();
    w.Put(steps);
    // Four bytes a step, the record's own word, where it holds the step;
    // eight else.
    bool narrow = true;
    // A pass of its own, because one width serves the whole buffer: a single state column of
    // 70000, or of -1, makes all steps take eight bytes.
    record.ForEachStep([&](int32_t, uint8_t o, uint8_t n, int, int32_t state) {
        narrow = narrow && o <= 3 && n <= 3 && state >= 0 && state <= 0xffff;
    });
    w.Bool(narrow);
    w.Reserve(static_cast<size_t>(steps) * (narrow ? 4 : 8));
    record.ForEachStep([&](int32_t cell, uint8_t o, uint8_t n, int move, int32_t state) {
        if (narrow) {
            w.Put(RunRecord::Word(cell, o, n, move, state));
        } else {
            // Wide steps keep the symbols in bytes of their own, so the move sits right above the
            // cell's ten bits, not at bit 14 as in the record's word. Cell 5 with a move of 1
            // gives 5 + 2 * 1024 = 2053.
            const auto change = static_cast<uint16_t>(cell | (move + 1) << 10);
            w.Put(change);
            w.Put(o);
            w.Put(n);
            w.Put(state);
        }
    });
    // A step holds the state before it, so the state after the last one has to be written
    // separately.
    at.Seek(record.LastStep());
    w.Put(at.State());
    w.Put(record.Position());
    w.Bool(record.HasTailWrite());
    w.Put(record.TailCell());
    w.Put(record.TailOldSymbol());
    w.Put(record.TailNewSymbol());
    return w.Take();
}

// Replays the run on a local tape and head while it fills the record, so a step is accepted only
// if it follows from those before it.
bool RecordFromBytes(std::span<const uint8_t> bytes, RunRecord& record)
{
    record.Clear();
    try {
        Reader r(bytes, Kind::Record);
        std::string codes(r.Get<uint16_t>(0, 250), '\0');
        r.Bytes(codes.data(), codes.size());
        // Codes are positions in the alphabet, so the same bytes would mean other symbols under
        // another one.
        if (codes != record.Alphabet.Codes() || r.Get<int32_t>() != record.Alphabet.Blank())
            throw Refused{};
        if (!r.Bool()) {
            r.End();
            return true;
        }
        const auto size = static_cast<uint8_t>(record.Alphabet.Size());
        const uint8_t other = record.OtherCode();
        const auto symbol = [&](uint8_t code) {
            if (code > size && code != other)
                throw Refused{};
            return code;
        };
        // State columns as a run writes them: a program's state count and one more.
        constexpr int32_t kStates = std::numeric_limits<int32_t>::max() / 4;
        const int64_t first = r.Get<int64_t>(0, kCountMax);
        RunRecord::TapeBytes tape{};
        r.Bytes(tape.data(), tape.size());
        for (const uint8_t code : tape)
            symbol(code);
        int32_t head = r.Get<int32_t>(0, kLastTapeCell);
        const int32_t state = r.Get<int32_t>(-1, kStates);
        const int64_t steps = r.Get<int64_t>(0, RunRecord::kMaxSteps);
        const bool narrow = r.Bool();
        // Done before the record begins, so a step count the buffer cannot hold is refused without
        // any chunk being filled.
        if (static_cast<uint64_t>(steps) * (narrow ? 4 : 8) > r.Left())
            throw Refused{};
        record.Begin(tape, head, state, first);
        // Each step is the one the record's tape and head allow.
        const auto check = [&](int32_t cell, int move, uint8_t o, uint8_t n) {
            if (cell != head || move < -1 || move > 1 || head + move < 0 || head + move > kLastTapeCell
                || symbol(o) != tape[static_cast<size_t>(cell)])
                throw Refused{};
            tape[static_cast<size_t>(cell)] = symbol(n);
            head += move;
        };
        if (narrow) {
            // Straight into the record's chunks, as the instant run writes them.
            for (int64_t done = 0; done < steps;) {
                int32_t count = 0, capacity = 0;
                uint32_t* room = record.Room(count, capacity);
                // Room may give a chunk that is partly full, so a round takes what still fits or
                // what is left of the steps, whichever is less.
                const int32_t n = static_cast<int32_t>(std::min<int64_t>(capacity - count, steps - done));
                for (int32_t k = 0; k < n; ++k) {
                    const auto word = r.Get<uint32_t>();
                    // Undoes RunRecord::Word. For cell 5, old 1, new 2, move 1 and state 3 the
                    // word is 238597: the low ten bits give 5, bits 10 and 12 give 1 and 2, and
                    // bits 14 and 15 hold 2, so the move is 1. The value 3 there would be a move
                    // of 2, which check refuses.
                    check(static_cast<int32_t>(word & 0x3ff), static_cast<int>(word >> 14 & 3) - 1,
                          static_cast<uint8_t>(word >> 10 & 3), static_cast<uint8_t>(word >> 12 & 3));
                    room[count + k] = word;
                }
                // Commit takes the chunk's new fill, not the number added, hence count + n. The
                // tape that check has kept up to date spares the record a replay of these words.
                record.Commit(count + n, tape);
                done += n;
            }
        } else {
            for (int64_t i = 0; i < steps; ++i) {
                const auto change = r.Get<uint16_t>();
                const uint8_t o = r.Get<uint8_t>();
                const uint8_t n = r.Get<uint8_t>();
                const int32_t was = r.Get<int32_t>(-1, kStates);
                const int32_t cell = change & 0x3ff;
                const int move = (change >> 10) - 1;
                check(cell, move, o, n);
                record.AppendChange(cell, o, n, move, was);
            }
        }
        // AppendChange leaves the end state and the last step's number untouched, so the record is
        // settled before the cursor is placed within it.
        record.Settle(r.Get<int32_t>(-1, kStates));
        const int64_t position = r.Get<int64_t>(first, first + steps);
        const bool tail = r.Bool();
        // The tail's fields are in the buffer even without a tail write, with -1 as the cell, so
        // they are read in both cases.
        const int32_t tailCell = r.Get<int32_t>(-1, kLastTapeCell);
        const uint8_t tailOld = r.Get<uint8_t>();
        const uint8_t tailNew = r.Get<uint8_t>();
        r.End();
        record.SetPosition(position);
        if (tail) {
            // The write of a step that met the tape's end, at the end.
            if (position != first + steps || tailCell != head || symbol(tailOld) != tape[static_cast<size_t>(head)])
                throw Refused{};
            record.SetTailWrite(tailCell, tailOld, symbol(tailNew));
        }
        return true;
    } catch (const Refused&) {
    }
    // A refusal can come after many steps have gone in, so the record is emptied again rather than
    // left with part of a run.
    record.Clear();
    return false;
}
