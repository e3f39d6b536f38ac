#include "ResumableRun.h"

#include "RecordedRun.h"
#include "ResumableRunState.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Writes each step of the loop as the record's own word straight into the
// record's last chunk: the entry's part of the word from a table, the old
// symbol and the cell. No test a step: the loop runs no more steps at a time
// than the chunk has room for (Room); where it is full, the chunk is handed
// over and the next one opens with a copy of the loop's tape, so nothing is
// replayed after the run. The record must not be read until Finish.
struct ChunkHook {
    static constexpr bool kActive = true;
    void See(const uint8_t* tape) { Tape = tape; }
    void Apply(int32_t head, uint8_t before, uint8_t /*after*/, uint32_t entry)
    {
        *Out++ = Words[entry] | static_cast<uint32_t>(before) << 10 | static_cast<uint32_t>(head);
    }
    // The same writes from the loop's locals, between Take and Give.
    struct Writer {
        uint32_t* Out;
        const uint32_t* Words;
        void Apply(int32_t head, uint8_t before, uint32_t entry)
        {
            *Out++ = Words[entry] | static_cast<uint32_t>(before) << 10 | static_cast<uint32_t>(head);
        }
    };
    Writer Take() const { return {Out, Words}; }
    void Give(const Writer& w) { Out = w.Out; }
    // Called between steps, with the loop's tape as it stands.
    int32_t Room()
    {
        if (Out == End) [[unlikely]]
            Refill();
        return static_cast<int32_t>(End - Out);
    }
    void Refill()
    {
        // A cell the loop reads as another symbol was never written: it
        // holds what it held at the start, which the record codes apart
        // (a blank is empty to the record).
        RunRecord::TapeBytes tape;
        for (size_t i = 0; i < tape.size(); ++i)
            tape[i] = Tape[i] == LoopOther ? (*Start)[i] : Tape[i];
        Record.Commit(static_cast<int32_t>(Out - Base), tape);
        Open();
    }
    void Open()
    {
        int32_t count = 0, capacity = 0;
        Base = Record.Room(count, capacity);
        Out = Base + count;
        End = Base + capacity;
    }
    // Hands over the steps written since the last chunk opened; `tape`: the
    // tape after them.
    void Finish(const RunRecord::TapeBytes& tape) { Record.Commit(static_cast<int32_t>(Out - Base), tape); }

    RunRecord& Record;
    const uint32_t* Words;
    const RunRecord::TapeBytes* Start;
    // The loop's code of a symbol outside the alphabet.
    uint8_t LoopOther = RunRecord::Other;
    const uint8_t* Tape = nullptr;
    uint32_t* Base = nullptr;
    uint32_t* Out = nullptr;
    uint32_t* End = nullptr;
};

// The same a step at a time, for state columns beyond 16 bits and symbols
// beyond the word's two bits: the loop's codes of the tape become the
// record's on the way.
struct WideRecordHook {
    static constexpr bool kActive = true;
    void Apply(int32_t head, uint8_t before, uint8_t after, uint32_t entry)
    {
        Record.AppendChange(head, Codes[before], Codes[after], static_cast<int>(Moves[entry]) - 1, States[entry]);
    }
    RunRecord& Record;
    const uint8_t* Moves;
    const int32_t* States;
    const uint8_t* Codes;
};

int MoveOf(char move) { return move == '<' ? -1 : move == '>' ? 1 : 0; }

// The loop holds a cell as 0 (empty, the blank too), k for the alphabet's
// symbol k - 1, and one past the symbols for any other character; the record
// as its alphabet codes it (RunRecord::CodeOfChar). Indexed by the loop's code.
std::vector<uint8_t> RecordCodesOf(const Program& program, const RunRecord& record)
{
    const std::string& symbols = program.Alphabet();
    std::vector<uint8_t> codes(symbols.size() + 2);
    codes[0] = RunRecord::Empty;
    for (size_t k = 0; k < symbols.size(); ++k)
        codes[k + 1] = record.CodeOfChar(symbols[k]);
    codes[symbols.size() + 1] = record.OtherCode();
    return codes;
}

// Whether the record's alphabet is the program's, so that its codes name the
// program's symbols.
bool Describes(const RunRecord& record, const Program& program)
{
    return record.Alphabet.Codes() == program.Alphabet() && record.Alphabet.Blank() == program.Blank();
}

// Ready to record the program's steps: a record of the program's alphabet
// takes them as it is. One of another alphabet is cleared, and then only a
// program over "0", "1" can be recorded, those symbols being their own
// texts. False when the record cannot hold the steps.
bool TakesSteps(const Program& program, RunRecord& record)
{
    if (Describes(record, program))
        return true;
    record.Clear();
    if (program.Alphabet() != "01" || program.Blank() >= 0)
        return false;
    record.Alphabet = TapeAlphabet();
    return true;
}

// Per entry of the compiled table: what a step carrying out its command
// writes into the record, but for the cell and its old symbol; and the move
// and the state's column apart, for the wide hook.
struct EntryTables {
    std::vector<uint32_t> Words;
    std::vector<uint8_t> Moves;
    std::vector<int32_t> States;
};

EntryTables TablesOf(const Program& program, const RunRecord& record)
{
    const uint32_t stride = FastLoop<ProgramLayout>::EntriesPerState(program);
    const auto symbols = static_cast<int32_t>(program.Alphabet().size());
    const size_t size = (static_cast<size_t>(program.StateCount()) + 1) * stride;
    EntryTables t{std::vector<uint32_t>(size), std::vector<uint8_t>(size, 1), std::vector<int32_t>(size)};
    for (int32_t s = 0; s < program.StateCount(); ++s)
        for (uint32_t code = 0; code < stride; ++code) {
            // An empty cell reads as the blank, or the first symbol.
            const int32_t symbol = code == 0 ? std::max(program.Blank(), 0) : static_cast<int32_t>(code) - 1;
            int move = 0;
            uint8_t written = 0;
            if (symbol < symbols)
                if (const auto command = program.CommandAt(s, symbol)) {
                    move = MoveOf(command->Move);
                    written = record.CodeOfChar(command->Symbol);
                }
            const size_t e = static_cast<size_t>(s) * stride + code;
            t.Moves[e] = static_cast<uint8_t>(move + 1);
            t.States[e] = s + 1;
            // Two bits of the word hold the symbol; a wider one goes to the wide hook.
            t.Words[e] = RunRecord::Word(0, 0, written & 3, move, s + 1 > 0xffff ? 0 : s + 1);
        }
    return t;
}

RunRecord::TapeBytes CodesOf(const Configuration& config, const RunRecord& record)
{
    RunRecord::TapeBytes codes{};
    for (size_t i = 0; i < codes.size(); ++i)
        codes[i] = record.CodeOfChar(config.Tape[i]);
    return codes;
}

// The write of the call's first step, when it meets the tape's end.
struct Tail {
    bool FirstFallsOff = false;
    RunRecord::TailWriteCell Write{};
};

// The record at the configuration's step, and the call's first step in it
// when the call makes the run's first step: that step carries out the
// pending command outside the loop.
Tail Prepare(const Configuration& config, RunRecord& record, bool firstStep = true)
{
    // Columns in the record, as the table numbers them: Qn is column n + 1.
    if (firstStep && config.StepCount == 0 && !config.Pending)
        record.Begin(CodesOf(config, record), config.Head, config.State + 1, 1);  // the first step writes nothing
    else if (record.IsEmpty() || record.Position() != config.StepCount)
        record.Begin(CodesOf(config, record), config.Head, config.State + 1, config.StepCount);
    else
        record.DropAfterPosition();

    Tail tail;
    if (firstStep && config.Pending && config.StepCount > 0) {
        const Command& c = *config.Pending;
        const int move = MoveOf(c.Move);
        const uint8_t before = record.CodeOfChar(config.Tape[static_cast<size_t>(config.Head)]);
        const uint8_t after = record.CodeOfChar(c.Symbol);
        if (config.Head + move < 0 || config.Head + move > kLastTapeCell) {
            tail.FirstFallsOff = true;
            tail.Write = {config.Head, before, after};
        } else {
            record.Append(config.Head, before, after, move, config.State + 1, c.NextState + 1);
        }
    }

    return tail;
}

void Settle(const Configuration& config, RunRecord& record, const Tail& tail, RunEnding ending)
{
    if (ending == RunEnding::TapeEnd) {
        if (tail.FirstFallsOff)
            record.SetTailWrite(tail.Write.Cell, tail.Write.Old, tail.Write.New);
        else
            record.UndoLastIntoTail();
    }
    record.Settle(config.State + 1);
    // Every step counted is in the record; anything else would be a fault of
    // ours, and a record that disagrees with the machine is worse than none.
    if (record.Position() != config.StepCount)
        record.Begin(CodesOf(config, record), config.Head, config.State + 1, config.StepCount);
}

}  // namespace

RunEnding StepMachineRecorded(const Program& program, Configuration& config, RunRecord& record)
{
    if (!TakesSteps(program, record))
        return StepMachine(program, config);
    const Tail tail = Prepare(config, record);
    const RunEnding ending = StepMachine(program, config);
    Settle(config, record, tail, ending);
    return ending;
}

RunResult RunMachineRecorded(const Program& program, Configuration& config, const RunOptions& options,
                             RunRecord& record)
{
    ResumableRun run(program, config, options, &record);
    const RunResult result = run.RunFor(std::numeric_limits<int64_t>::max());
    config = run.Config();
    return result;
}

ResumableRun::ResumableRun(const Program& program, const Configuration& start, const RunOptions& options,
                           RunRecord* record)
    : s_(std::make_unique<State>(program, start))
{
    State& s = *s_;
    s.Options = options;
    NoStepHook hook;
    FastLoop<NoStepHook>(program, s.Config, s.Loop, s.Options, hook).Begin();
    s.Options.LoopOrigin = nullptr;
    if (!record || !TakesSteps(program, *record))
        return;
    s.Record = record;
    EntryTables tables = TablesOf(program, *record);
    s.Words = std::move(tables.Words);
    s.Moves = std::move(tables.Moves);
    s.States = std::move(tables.States);
    s.Codes = RecordCodesOf(program, *record);
    // Entries fit the word's 20 bits for up to 2^18 / stride states; the
    // record's state columns fit 16 bits; two symbols and the empty cell fit
    // the word's two bits, where the loop's codes are the record's.
    const uint64_t entries = (static_cast<uint64_t>(program.StateCount()) + 1) *
                             FastLoop<ProgramLayout>::EntriesPerState(program);
    s.Chunked = program.StateCount() < 0xffff && entries <= (uint64_t{1} << 20) && program.Alphabet().size() <= 2;
}

ResumableRun::~ResumableRun() = default;

RunResult ResumableRun::RunFor(int64_t work)
{
    State& s = *s_;
    if (!s.Record || s.Loop.Finished) {
        NoStepHook hook;
        return FastLoop<NoStepHook>(s.Program, s.Config, s.Loop, s.Options, hook).Run(work);
    }
    RunRecord& record = *s.Record;
    const Tail tail = Prepare(s.Config, record, !s.Loop.Started);
    RunResult result;
    if (s.Chunked) {
        const RunRecord::TapeBytes start = CodesOf(s.Config, record);
        ChunkHook hook{record, s.Words.data(), &start, static_cast<uint8_t>(s.Codes.size() - 1)};
        hook.Open();
        result = FastLoop<ChunkHook>(s.Program, s.Config, s.Loop, s.Options, hook).Run(work);
        hook.Finish(CodesOf(s.Config, record));
    } else {
        WideRecordHook hook{record, s.Moves.data(), s.States.data(), s.Codes.data()};
        result = FastLoop<WideRecordHook>(s.Program, s.Config, s.Loop, s.Options, hook).Run(work);
    }
    Settle(s.Config, record, tail, result.Ending);
    return result;
}

const Configuration& ResumableRun::Config() const { return s_->Config; }
int64_t ResumableRun::Steps() const { return s_->Loop.Steps; }
bool ResumableRun::Finished() const { return s_->Loop.Finished; }
RunEnding ResumableRun::Ending() const { return s_->Loop.Ending; }
