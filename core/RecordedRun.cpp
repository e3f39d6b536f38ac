#include "RecordedRun.h"

#include "FastEngineLoop.h"

#include <vector>

// The compiled table's layout, which the loop's hook indexes by: a friend of
// the program, as every FastLoop is.
struct ProgramLayout {};
template <>
class FastLoop<ProgramLayout> {
public:
    static uint32_t EntriesPerState(const Program& program) { return program.stride_; }
};

namespace {

// Writes each step of the loop into the record: the entry carried out gives
// the state and the move, by a table made once per run.
struct RecordHook {
    static constexpr bool kActive = true;
    void Apply(int32_t head, uint8_t before, uint8_t after, uint32_t entry)
    {
        const uint32_t info = Info[entry];
        Record.AppendChange(head, before, after, static_cast<int>(info & 3) - 1, static_cast<int32_t>(info >> 2));
    }
    RunRecord& Record;
    const uint32_t* Info;
};

uint8_t CodeOfTape(char c) { return RunRecord::Code(c); }

int MoveOf(char move) { return move == '<' ? -1 : move == '>' ? 1 : 0; }

// Per entry of the compiled table: the state's column << 2 | (move + 1).
std::vector<uint32_t> EntryInfo(const Program& program)
{
    const uint32_t stride = FastLoop<ProgramLayout>::EntriesPerState(program);
    const auto symbols = static_cast<int32_t>(program.Alphabet().size());
    std::vector<uint32_t> info((static_cast<size_t>(program.StateCount()) + 1) * stride, 0);
    for (int32_t s = 0; s < program.StateCount(); ++s)
        for (uint32_t code = 0; code < stride; ++code) {
            // An empty cell reads as the first symbol.
            const int32_t symbol = code == 0 ? 0 : static_cast<int32_t>(code) - 1;
            int move = 0;
            if (symbol < symbols)
                if (const auto command = program.CommandAt(s, symbol))
                    move = MoveOf(command->Move);
            info[static_cast<size_t>(s) * stride + code] = static_cast<uint32_t>(s + 1) << 2 | static_cast<uint32_t>(move + 1);
        }
    return info;
}

RunRecord::TapeBytes CodesOf(const Configuration& config)
{
    RunRecord::TapeBytes codes{};
    for (size_t i = 0; i < codes.size(); ++i)
        codes[i] = CodeOfTape(config.Tape[i]);
    return codes;
}

}  // namespace

RunResult RunMachineRecorded(const Program& program, Configuration& config, const RunOptions& options,
                             RunRecord& record)
{
    if (program.Alphabet() != "01") {
        record.Clear();
        return RunMachine(program, config, options);
    }
    // Columns in the record, as the table numbers them: Qn is column n + 1.
    if (config.StepCount == 0 && !config.Pending)
        record.Begin(CodesOf(config), config.Head, config.State + 1, 1);  // the first step writes nothing
    else if (record.IsEmpty() || record.Position() != config.StepCount)
        record.Begin(CodesOf(config), config.Head, config.State + 1, config.StepCount);
    else
        record.DropAfterPosition();

    // The first step of the call carries out the pending command outside the loop.
    bool firstFallsOff = false;
    RunRecord::TailWriteCell tail{};
    if (config.Pending && config.StepCount > 0) {
        const Command& c = *config.Pending;
        const int move = MoveOf(c.Move);
        const uint8_t before = CodeOfTape(config.Tape[static_cast<size_t>(config.Head)]);
        const uint8_t after = RunRecord::Code(c.Symbol);
        if (config.Head + move < 0 || config.Head + move > kLastTapeCell) {
            firstFallsOff = true;
            tail = {config.Head, before, after};
        } else {
            record.Append(config.Head, before, after, move, config.State + 1, c.NextState + 1);
        }
    }

    const std::vector<uint32_t> info = EntryInfo(program);
    RecordHook hook{record, info.data()};
    const RunResult result = FastLoop<RecordHook>(program, config, options, hook).Run();

    if (result.Ending == RunEnding::TapeEnd) {
        if (firstFallsOff)
            record.SetTailWrite(tail.Cell, tail.Old, tail.New);
        else
            record.UndoLastIntoTail();
    }
    record.Settle(config.State + 1);
    // Every step counted is in the record; anything else would be a fault of
    // ours, and a record that disagrees with the machine is worse than none.
    if (record.Position() != config.StepCount)
        record.Begin(CodesOf(config), config.Head, config.State + 1, config.StepCount);
    return result;
}
