/*
 * Makes an instant run in slices and puts its outcome back into the machine. CompileInstantProgram
 * adds stop marks where a step might trigger the table's check, and CaptureConfiguration takes the
 * starting point from the machine. InstantSteps then runs long stretches between those marks and
 * pauses with needsCheck_ set when the next step has to be made with the table's check. The caller
 * makes that step and hands the new configuration to AfterCheckedStep before calling RunFor again.
 * ShowInstantResult finally writes the configuration to the document, the run's fields and the
 * host.
 */
#include "InstantRun.h"

#include "Command.h"
#include "MachineDocument.h"
#include "MachineState.h"
#include "Messages.h"
#include "RecordedRun.h"
#include "RunHost.h"
#include "StepEngine.h"
#include "Tape.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

// The table column of state n, saturated as the step engine saturates it.
int32_t ColumnOf(int32_t state) { return std::min(state, std::numeric_limits<int32_t>::max() - 1) + 1; }

// Keeps only the direction: from 5 to 4 gives '<', from 5 to 5 gives '!'. The distance is lost,
// and the readers of the sign take it as one cell.
char MoveTo(int32_t from, int32_t to) { return to < from ? '<' : to > from ? '>' : '!'; }

}  // namespace

// The first pass notes the user's marks and the unsettled cells, the second adds the program's own
// marks. They cannot be joined, because a command may lead to a later state whose cells the first
// pass has not yet seen.
InstantProgram CompileInstantProgram(const MachineDocument& document)
{
    InstantProgram program(CompileProgram(document));
    Program& compiled = program.Compiled;
    const int32_t states = compiled.StateCount();
    const auto symbols = static_cast<int32_t>(compiled.Alphabet().size());
    const auto cells = static_cast<size_t>(states) * static_cast<size_t>(symbols);
    program.Unsettled.assign(cells, false);
    program.UserMarks.assign(cells, false);
    bool anyUnsettled = false;
    for (int32_t s = 0; s < states; ++s)
        for (int32_t a = 0; a < symbols; ++a) {
            const size_t i = static_cast<size_t>(s) * static_cast<size_t>(symbols) + static_cast<size_t>(a);
            // Read before the second pass sets marks of its own, or IsUserMark would take those
            // for the user's and end the run at them.
            program.UserMarks[i] = compiled.StopMarkAt(s, a);
            const ProgramCell& cell = document.Cell(s, a);
            if (cell.Text.empty())
                continue;
            // Checked is tested first, so Command is read only in a checked cell. With 3 states,
            // numbered 0 to 2, a command leading to state 3 counts as unsettled.
            const bool unsettled = !cell.Checked() || cell.Command->NextState >= states;
            program.Unsettled[i] = unsettled;
            anyUnsettled = anyUnsettled || unsettled;
        }
    if (!anyUnsettled)
        return program;
    for (int32_t s = 0; s < states; ++s)
        for (int32_t a = 0; a < symbols; ++a) {
            const auto command = compiled.CommandAt(s, a);
            if (!command || command->NextState >= states)
                continue;
            const size_t i = static_cast<size_t>(s) * static_cast<size_t>(symbols) + static_cast<size_t>(a);
            // The cell passed over lies in the next state's column and still in the old symbol's
            // row. With 3 symbols, going from state 0 and symbol 2 to state 1 passes index 1 * 3 +
            // 2 = 5.
            const size_t passed = static_cast<size_t>(command->NextState) * static_cast<size_t>(symbols) + static_cast<size_t>(a);
            // The symbol read next is not known here, so the mark is set on mere possibility;
            // NextStepChecksTable decides exactly once the run has halted there.
            if (program.Unsettled[i] || (command->NextState != s && program.Unsettled[passed]))
                compiled.SetStopMark(s, a);
        }
    return program;
}

bool IsUserMark(const InstantProgram& program, const Configuration& config)
{
    // A negative CellState gives a meaningless but well-defined unsigned index, which is never
    // used because the return tests the state first.
    const size_t i = static_cast<size_t>(config.CellState) * program.Compiled.Alphabet().size()
                     + static_cast<size_t>(config.CellSymbol);
    return config.CellState >= 0 && i < program.UserMarks.size() && program.UserMarks[i];
}

// Works out where the pending command would lead without carrying it out, and tells whether the
// table's current cell would leave or pass over an unsettled cell on the way.
bool NextStepChecksTable(const InstantProgram& program, const Configuration& config)
{
    if (!config.Pending || config.CellState < 0)
        return false;
    const Command& command = *config.Pending;
    const int32_t head = config.Head + (command.Move == '<' ? -1 : command.Move == '>' ? 1 : 0);
    const int32_t states = program.Compiled.StateCount();
    // A step that meets the tape's end, a foreign symbol or a missing state
    // moves no current cell.
    if (head < 0 || head > kLastTapeCell || command.NextState >= states)
        return false;
    // When the head stays, it will read what the command is about to write, which is not on the
    // tape yet; a blank is ' ' in a command and '\0' on the tape. When it moves, the write does
    // not touch the cell it will read.
    const char read = head == config.Head ? (command.Symbol == ' ' ? '\0' : command.Symbol)
                                          : config.Tape[static_cast<size_t>(head)];
    const int32_t symbol = program.Compiled.SymbolOf(read);
    if (symbol < 0)
        return false;
    const auto symbols = program.Compiled.Alphabet().size();
    auto unsettled = [&](int32_t s, int32_t a) {
        return program.Unsettled[static_cast<size_t>(s) * symbols + static_cast<size_t>(a)];
    };
    const int32_t s = config.CellState, a = config.CellSymbol, next = command.NextState;
    // The column moves first, then the row: the cell left, then the one passed over.
    if ((next != s || symbol != a) && unsettled(s, a))
        return true;
    // A third cell is passed over only when both state and symbol change: from state 0, symbol 1
    // to state 2, symbol 0 it is state 2, symbol 1. The cell arrived at is not left, so it is not
    // asked about.
    return next != s && symbol != a && unsettled(next, a);
}

// The program is kept by address and must live until AfterCheckedStep replaces it. Record, cancel
// and progress may be nullptr; the configuration and the origin are copied.
InstantSteps::InstantSteps(const InstantProgram& program, const Configuration& config, const Configuration& origin,
                           int64_t stepLimit, RunRecord* record, const std::atomic<bool>* cancel,
                           std::atomic<int64_t>* progress)
    : program_(&program), config_(config), origin_(origin), stepsLeft_(stepLimit), record_(record),
      cancel_(cancel), progress_(progress)
{
    last_.Ending = RunEnding::Running;
}

// Steps counts this slice only. An Ending of Running means either that the slice is spent or that
// a checked step is due, and needsCheck_ tells the two apart.
RunResult InstantSteps::RunFor(int64_t work)
{
    using E = RunEnding;
    RunResult out;
    out.Ending = E::Running;
    // A slice of zero or less still makes progress, so a caller that repeats the call cannot wait
    // for ever.
    work = std::max<int64_t>(1, work);
    // Between two stretches the configuration is suspended, its next step to come.
    while (!over_ && !needsCheck_ && work > 0) {
        // A stretch left open by the last slice is continued as it is; the tests below are made
        // only between stretches.
        if (!run_) {
            if (stepsLeft_ <= 0 || (cancel_ && cancel_->load())) {
                last_ = RunResult{.Ending = stepsLeft_ <= 0 ? E::StepLimit : E::Cancelled};
                over_ = true;
                break;
            }
            // Has to come before the single step below, which would pass the cell without its
            // check.
            if (NextStepChecksTable(*program_, config_)) {
                // The table's check may show a box and change a cell.
                needsCheck_ = true;
                break;
            }
            if (last_.Ending == E::StopMark && !IsUserMark(*program_, config_)) {
                // A mark of the program's own whose step meets no check: one
                // step by the rule, then on at full speed.
                const int64_t before = config_.StepCount;
                last_.Ending = record_ ? StepMachineRecorded(program_->Compiled, config_, *record_)
                                       : StepMachine(program_->Compiled, config_);
                // Taken from the counter and not assumed to be one, since a step that ends the run
                // need not be counted.
                const int64_t made = config_.StepCount - before;
                stepsLeft_ -= made;
                out.Steps += made;
                work -= made;
                if (progress_)
                    progress_->store(config_.StepCount, std::memory_order_relaxed);
            } else {
                // The stretch gets what is left of the whole limit: with 100 steps allowed and 30
                // made, it may make 70.
                run_.emplace(program_->Compiled, config_,
                             RunOptions{.MaxSteps = stepsLeft_, .Cancel = cancel_, .Progress = progress_,
                                        .LoopOrigin = &origin_},
                             record_);
            }
        }
        if (run_) {
            const RunResult r = run_->RunFor(work);
            out.Steps += r.Steps;
            if (r.Ending == E::Running)
                return out;  // the slice is spent
            // Until the stretch ends its current configuration is in run_ alone, so it is copied
            // out before the reset.
            config_ = run_->Config();
            // Takes off the whole stretch at once, as slices that were merely spent left
            // stepsLeft_ alone. For slices of 30 and 20 steps it falls by 50 here, while work
            // falls by the last 20.
            stepsLeft_ -= run_->Steps();
            work -= r.Steps;
            last_ = r;
            run_.reset();
        }
        const bool goesOn = last_.Ending == E::Running
                            || (last_.Ending == E::StopMark && !IsUserMark(*program_, config_));
        over_ = !goesOn;
    }
    if (over_) {
        out.Ending = last_.Ending;
        out.LoopStart = last_.LoopStart;
        out.LoopPeriod = last_.LoopPeriod;
    }
    return out;
}

// The program is passed anew because the check may have changed a cell and with it the compiled
// table.
void InstantSteps::AfterCheckedStep(const InstantProgram& program, const Configuration& config, bool tableChanged)
{
    program_ = &program;
    config_ = config;
    // Configurations from before the change ran under another table, so their return would not
    // prove a loop.
    if (tableChanged)
        origin_ = config;
    --stepsLeft_;
    last_.Ending = RunEnding::Running;
    needsCheck_ = false;
}

// The run's columns and rows count from 1, the configuration's from 0: column 1 is state 0. The
// pending command is put together from the engine's symbol and the next head cell and column.
Configuration CaptureConfiguration(const MachineState& state, const StepEngine& engine)
{
    Configuration config;
    config.Tape = TapeOfDocument(state.Document);
    config.Head = state.HeadCell();
    config.State = state.StateColumn - 1;
    config.CellState = config.State;
    config.CellSymbol = state.SymbolRow - 1;
    config.StepCount = state.StepCount;
    config.Pending = Command{engine.PendingSymbol(), MoveTo(state.HeadCell(), state.NextHeadCell),
                             state.NextStateColumn - 1};
    return config;
}

void ShowInstantResult(MachineState& state, StepEngine& engine, RunHost& host, const Configuration& config,
                       const RunResult& result)
{
    MachineDocument& document = state.Document;
    for (int32_t c = 0; c < kTapeLength; ++c)
        document.SetTapeSymbol(c, config.Tape[static_cast<size_t>(c)]);
    // Measured after the whole tape is written, so that it does not see a mixture of old and new
    // symbols.
    MeasureTape(document, state.MainTape);

    document.SetStartCell(config.Head);
    state.StepCount = config.StepCount;
    if (config.CellState >= 0) {
        state.StateColumn = ColumnOf(config.CellState);
        state.SymbolRow = config.CellSymbol + 1;
        // In one move: the steps not shown left and passed over only cells
        // whose check changes nothing (the step engine makes any other step),
        // and the cell at the end's column and the start's row may be one
        // they never passed over, whose text a run leaves as it is.
        host.ShowTableCellAfterSteps(state.StateColumn, state.SymbolRow);
    }
    // A state beyond the table stands in the run's field though no cell shows it.
    state.StateColumn = ColumnOf(config.State);
    host.ShowHead(state.HeadCell());
    host.UpdateStatusBar();
    host.ShowNow();
    if (config.Pending) {
        // The reverse of CaptureConfiguration, so that a run left open can go on: head 5 with '<'
        // gives next head cell 4.
        engine.SetPendingSymbol(config.Pending->Symbol);
        state.NextStateColumn = ColumnOf(config.Pending->NextState);
        const char move = config.Pending->Move;
        state.NextHeadCell = config.Head + (move == '<' ? -1 : move == '>' ? 1 : 0);
    }

    // Endings that call FinishRun close the run; the others leave it open with the pending step
    // restored above.
    switch (result.Ending) {
    case RunEnding::TapeEnd:
        host.Messages().Show(MessageId::TapeEnd, {});
        engine.FinishRun();
        break;
    case RunEnding::NoCommand:
        // The cell shown: the steps ended at it.
        state.StateColumn = ColumnOf(config.CellState);
        engine.CheckCellMet();
        engine.FinishRun();
        break;
    case RunEnding::ForeignSymbol:
    case RunEnding::MissingState:
        engine.FinishRun();
        break;
    // The run stays open, suspended as the user's own pause leaves it.
    case RunEnding::Loop:
        host.SetEnabled(RunCommand::Pause, false);
        host.Messages().Show(MessageId::MachineLoops, {result.LoopStart, result.LoopPeriod});
        break;
    case RunEnding::StepLimit:
        host.SetEnabled(RunCommand::Pause, false);
        host.Messages().Show(MessageId::StepLimitReached, {config.StepCount});
        break;
    case RunEnding::StopMark:
    case RunEnding::Cancelled:
    case RunEnding::Running:
        break;
    }
}
