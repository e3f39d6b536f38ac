#include "StepEngine.h"

#include "Command.h"
#include "MachineDocument.h"
#include "MachineState.h"
#include "Messages.h"
#include "ProgramValues.h"
#include "Tape.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

// The file commands a run takes away and gives back.
constexpr std::array kFileCommands{RunCommand::NewMachine, RunCommand::OpenMachine, RunCommand::SaveMachine};
// The tape buffer's commands, in the order of SavedTapeButtons.
constexpr std::array kBufferCommands{RunCommand::SaveTape, RunCommand::RestoreTape, RunCommand::ShowBuffer,
                                     RunCommand::ClearTape};

// The row of the symbol under the head; 0 when it is not in the alphabet.
int32_t SymbolRowOf(const MachineDocument& document, int32_t cell)
{
    return document.Alphabet().IndexOfCode(document.Tape()[static_cast<size_t>(cell)]) + 1;
}

// Whether any slot holds the cell. A scan without early exits lets the
// compiler test several slots at once. A free slot (column -1) never matches
// a table cell.
bool IsStopMark(const StopMarks& marks, int32_t col, int32_t row)
{
    int32_t hit = 0;
    for (size_t k = 0; k < marks.Cols.size(); ++k)
        hit |= static_cast<int32_t>(marks.Cols[k] == col) & static_cast<int32_t>(marks.Rows[k] == row);
    return hit != 0;
}

}  // namespace

StepEngine::StepEngine(MachineState& state, RunHost& host) : StepEngine(state, &host) {}

StepEngine::StepEngine(MachineState& state) : StepEngine(state, nullptr) {}

StepEngine::StepEngine(MachineState& state, RunHost* host) : state_(state), host_(host)
{
    // An edit of the table or the tape cuts the record at once, so Step
    // back goes off as soon as there is nothing it may undo.
    watch_ = state_.Document.Watch([this](const DocumentChange& change) {
        const bool machine = change.What == DocumentChange::Cell || change.What == DocumentChange::States
                             || change.What == DocumentChange::TapeCell || change.What == DocumentChange::Alphabet;
        if (machine && !looping_ && !moving_)
            CheckEdits();
    });
}

StepEngine::~StepEngine() { state_.Document.Unwatch(watch_); }

MachineDocument& StepEngine::Document() const { return state_.Document; }

void StepEngine::BeginRun()
{
    state_.StepCount = 0;
    state_.StateColumn = 2;
    state_.NextStateColumn = -1;
    record_.Clear();
    noPending_ = false;
    Switch(RunCommand::StepBack, false);
    LockForRun();

    state_.SavedHeadCell = state_.HeadCell();
    CaptureTape(state_.PreRunTape, state_.Document);
    state_.Running = true;
    // Its first step comes at once: a single step or a continuous run began it.
    SetPhase(RunPhase::Running);
    ShowHead();
}

void StepEngine::EnterLoop()
{
    CheckEdits();
    looping_ = true;
    ending_ = RunEnding::Running;
    SetPhase(RunPhase::Running);
    Switch(RunCommand::StepBack, false);
    savedSetStart_ = IsOn(RunCommand::SetStart);
    Switch(RunCommand::SetStart, false);
    savedSetPause_ = IsOn(RunCommand::SetStopMark);
    Switch(RunCommand::SetStopMark, false);
    if (host_)
        host_->LockGrids(true);
    // Typing into the tape while the run was suspended may have enabled
    // buffer buttons that change the tape the steps work on; they stay off
    // until FinishRun gives back the states from before the run.
    for (auto id : kBufferCommands)
        Switch(id, false);
    marksInUse_ = state_.StopMarks().UsedCount() > 0;
}

CellAddress StepEngine::TakenCell() const { return state_.StepCount == takenStep_ ? taken_ : CellAddress{}; }

bool StepEngine::StepBeforeWait()
{
    MachineDocument& document = state_.Document;
    taken_ = {};
    if (noPending_) {
        noPending_ = false;
        ending_ = RunEnding::NoCommand;
        FinishRun();
        return false;
    }
    if (state_.NextStateColumn != -1) {
        taken_ = {state_.StateColumn, state_.SymbolRow};
        const int32_t head = state_.HeadCell();
        if (record_.IsEmpty() && Recording()) {
            record_.Alphabet = state_.Document.Alphabet();
            record_.Begin(TapeBytes(), head, state_.StateColumn, state_.StepCount);
        }
        const uint8_t oldSymbol = record_.CodeOfChar(document.Tape()[static_cast<size_t>(head)]);
        const uint8_t newSymbol = record_.CodeOfChar(pendingSymbol_);
        WriteAtHead(pendingSymbol_);
        if (state_.NextHeadCell < 0 || state_.NextHeadCell > kLastTapeCell) {
            record_.SetTailWrite(head, oldSymbol, newSymbol);
            ending_ = RunEnding::TapeEnd;
            Tell(MessageId::TapeEnd);
            FinishRun();
            return false;
        }
        if (Recording())
            record_.Push(head, oldSymbol, newSymbol, state_.NextHeadCell - head, state_.StateColumn,
                         state_.NextStateColumn);
        state_.StateColumn = state_.NextStateColumn;
        document.SetStartCell(state_.NextHeadCell);
    }
    ++state_.StepCount;
    takenStep_ = state_.StepCount;
    if (record_.IsEmpty() && Recording()) {
        record_.Alphabet = state_.Document.Alphabet();
        record_.Begin(TapeBytes(), state_.HeadCell(), state_.StateColumn, state_.StepCount);
    }

    const int32_t row = SymbolRowOf(document, state_.HeadCell());
    const int32_t cols = document.StateCount() + 1;
    const int32_t rows = document.SymbolCount() + 1;
    if (row == 0 || row >= rows || state_.StateColumn >= cols) {
        EndWithoutCell(state_.StateColumn >= cols && row != 0 && row < rows ? RunEnding::MissingState
                                                                            : RunEnding::ForeignSymbol);
        return false;
    }
    state_.SymbolRow = row;

    ShowCell();
    ShowHead();
    ShowStatus();
    if (host_)
        host_->ShowNow();
    SyncRevisions();
    return true;
}

void StepEngine::EndWithoutCell(RunEnding ending)
{
    ending_ = ending;
    ShowHead();
    ShowStatus();
    FinishRun();
}

int StepEngine::WaitMilliseconds() const
{
    const int level = state_.SpeedLevel.load(std::memory_order_relaxed);
    return level * level * 200;
}

bool StepEngine::ReadPending()
{
    const auto& command = state_.Document.CommandAt(state_.StateColumn - 1, state_.SymbolRow - 1);
    if (!command)
        return false;
    pendingSymbol_ = command->Symbol;
    // A next state beyond any column saturates; the next step finds no column.
    state_.NextStateColumn = std::min(command->NextState, std::numeric_limits<int32_t>::max() - 1) + 1;
    switch (command->Move) {
    case '<': state_.NextHeadCell = state_.HeadCell() - 1; break;
    case '>': state_.NextHeadCell = state_.HeadCell() + 1; break;
    default: state_.NextHeadCell = state_.HeadCell(); break;
    }
    return true;
}

void StepEngine::CheckCellMet()
{
    const int32_t state = state_.StateColumn - 1, symbol = state_.SymbolRow - 1;
    if (!host_ || state < 0 || symbol < 0)
        return;
    const ProgramCell& cell = state_.Document.Cell(state, symbol);
    if (!cell.Text.empty() && !cell.Command)
        state_.Document.CheckCell(state, symbol, host_->Messages());
}

bool StepEngine::StepAfterWait()
{
    if (!ReadPending()) {
        CheckCellMet();
        ending_ = RunEnding::NoCommand;
        FinishRun();
        return false;
    }
    if (state_.BreakRequested.load()) {
        ending_ = RunEnding::Cancelled;
        return false;
    }
    if (marksInUse_ && IsStopMark(state_.StopMarks(), state_.StateColumn, state_.SymbolRow)) {
        ending_ = RunEnding::StopMark;
        return false;
    }
    return true;
}

void StepEngine::LeaveLoop()
{
    Switch(RunCommand::Step, true);
    Switch(RunCommand::SetStart, savedSetStart_);
    Switch(RunCommand::SetStopMark, savedSetPause_);
    if (host_)
        host_->LockGrids(false);
    looping_ = false;
    if (!workerHolds_)
        SetPhase(state_.Running ? RunPhase::Suspended : RunPhase::Idle);
    UpdateStepBack();
}

void StepEngine::RunSteps()
{
    EnterLoop();
    try {
        while (StepBeforeWait()) {
            if (const int ms = WaitMilliseconds(); ms > 0)
                if (host_)
                    host_->WaitOnUiThread(ms);
            if (!StepAfterWait())
                break;
        }
    } catch (...) {
        // The error is reported by the caller; the grids and buttons come back.
        LeaveLoop();
        throw;
    }
    LeaveLoop();
}

void StepEngine::FinishRun()
{
    for (auto id : kFileCommands)
        Switch(id, true);
    for (size_t i = 0; i < kBufferCommands.size(); ++i)
        Switch(kBufferCommands[i], state_.SavedTapeButtons[i]);
    Switch(RunCommand::Run, true);
    Switch(RunCommand::RunInstant, true);
    Switch(RunCommand::Step, true);
    Switch(RunCommand::Stop, false);
    Switch(RunCommand::Pause, false);
    Switch(RunCommand::Return, true);

    state_.Running = false;
    state_.BreakRequested = false;
    state_.SymbolRow = -1;
    state_.StateColumn = -1;
    state_.StepCount = 0;
    takenStep_ = 0;  // the last step's cell stays what it was
    ShowStatus();
    if (host_)
        host_->RepaintTable();
    SetPhase(RunPhase::Idle);
    SyncRevisions();
    UpdateStepBack();
    Tell(MessageId::ProgramDone);
}

void StepEngine::ClearRecord()
{
    record_.Clear();
    noPending_ = false;
    Switch(RunCommand::StepBack, false);
}

void StepEngine::AdoptRecord(RunRecord& record)
{
    record_.Swap(record);
    noPending_ = false;
    SyncRevisions();
    UpdateStepBack();
}

void StepEngine::ReturnTape()
{
    ClearRecord();
    state_.Document.SetStartCell(state_.SavedHeadCell);
    RestoreTape(state_.PreRunTape, state_.Document, state_.MainTape);
    ShowHead();
    ShowStatus();
}

// The run's record -----------------------------------------------------------------

RunRecord::TapeBytes StepEngine::TapeBytes() const
{
    RunRecord::TapeBytes bytes{};
    const std::string& tape = state_.Document.Tape();
    for (int32_t c = 0; c < kTapeLength; ++c)
        bytes[static_cast<size_t>(c)] = record_.CodeOfChar(tape[static_cast<size_t>(c)]);
    return bytes;
}

void StepEngine::SyncRevisions()
{
    record_.TapeRevision = state_.Document.TapeRevision();
    record_.TableRevision = state_.Document.TableRevision();
}

void StepEngine::CheckEdits()
{
    if (record_.IsEmpty())
        return;
    if (record_.TapeRevision == state_.Document.TapeRevision()
        && record_.TableRevision == state_.Document.TableRevision())
        return;
    // The record goes on from the machine as the edit left it; a closed run
    // has nothing to go on from.
    if (state_.Running) {
        record_.Alphabet = state_.Document.Alphabet();
        record_.Begin(TapeBytes(), state_.HeadCell(), state_.StateColumn, state_.StepCount);
    } else
        record_.Clear();
    SyncRevisions();
    UpdateStepBack();
}

bool StepEngine::CanStepBack()
{
    CheckEdits();
    return !record_.IsEmpty() && (record_.HasTailWrite() || record_.Position() > record_.FirstStep());
}

void StepEngine::UpdateStepBack() { Switch(RunCommand::StepBack, !looping_ && CanStepBack()); }

void StepEngine::StepBack()
{
    if (!CanStepBack())
        return;
    GoToStep(record_.HasTailWrite() ? record_.Position() : record_.Position() - 1);
}

void StepEngine::LockForRun()
{
    for (auto id : kFileCommands)
        Switch(id, false);
    Switch(RunCommand::SetStart, false);
    for (size_t k = 0; k < kBufferCommands.size(); ++k)
        state_.SavedTapeButtons[k] = IsOn(kBufferCommands[k]);
    for (auto id : kBufferCommands)
        Switch(id, false);
    Switch(RunCommand::Return, false);
}

void StepEngine::Reopen()
{
    // The controls of a suspended run, as BeginRun and a step leave them.
    LockForRun();
    Switch(RunCommand::Run, true);
    Switch(RunCommand::Step, true);
    Switch(RunCommand::Stop, true);
    Switch(RunCommand::Pause, false);
    state_.Running = true;
    state_.BreakRequested = false;
    SetPhase(RunPhase::Suspended);
}

void StepEngine::Switch(RunCommand command, bool enabled)
{
    if (host_)
        host_->SetEnabled(command, enabled);
}

bool StepEngine::IsOn(RunCommand command) const { return host_ && host_->Enabled(command); }

void StepEngine::Tell(MessageId id)
{
    if (host_)
        host_->Messages().Show(id, {});
}

void StepEngine::ShowCell()
{
    if (host_)
        host_->ShowTableCell(state_.StateColumn, state_.SymbolRow);
}

void StepEngine::ShowHead()
{
    if (host_)
        host_->ShowHead(state_.HeadCell());
}

bool StepEngine::Recording() const { return RecordSteps; }

void StepEngine::WriteAtHead(char symbol) { TapeKeyAt(state_.Document, state_.MainTape, state_.HeadCell(), symbol); }

void StepEngine::ShowStatus()
{
    if (host_)
        host_->UpdateStatusBar();
}

void StepEngine::SetPhase(RunPhase phase)
{
    if (phase == phase_)
        return;
    phase_ = phase;
    if (host_)
        host_->PhaseChanged(phase);
}

void StepEngine::HoldRun(bool held)
{
    workerHolds_ = held;
    if (held && state_.Running)
        SetPhase(RunPhase::Running);
    else if (!held && !looping_)
        SetPhase(state_.Running ? RunPhase::Suspended : RunPhase::Idle);
}

bool StepEngine::GoToStep(int64_t step)
{
    CheckEdits();
    if (looping_ || record_.IsEmpty() || step < record_.FirstStep() || step > record_.LastStep())
        return false;
    // A closed run at its last step stays closed: it has nothing to undo there.
    if (!state_.Running && step == record_.Position() && !record_.HasTailWrite())
        return false;
    moving_ = true;
    MachineDocument& document = state_.Document;
    auto write = [&](int32_t cell, uint8_t code) {
        TapeKeyAt(document, state_.MainTape, cell, record_.CharOfCode(code));
    };
    if (record_.HasTailWrite()) {
        write(record_.TailCell(), record_.TailOldSymbol());
        record_.DropTailWrite();
    }
    record_.SetPosition(step);
    // The tape takes the record's symbols wherever they differ: one pass over
    // the tape, however far the record moved.
    const auto& target = record_.Tape();
    for (int32_t c = 0; c < kTapeLength; ++c) {
        const uint8_t now = record_.CodeOfChar(document.Tape()[static_cast<size_t>(c)]);
        const uint8_t want = target[static_cast<size_t>(c)];
        if (now != want && want != record_.OtherCode())
            write(c, want);
    }
    if (!state_.Running)
        Reopen();
    document.SetStartCell(record_.Head());
    state_.StateColumn = record_.State();
    state_.StepCount = step;
    const int32_t row = SymbolRowOf(document, state_.HeadCell());
    noPending_ = row == 0 || row > document.SymbolCount() || state_.StateColumn > document.StateCount();
    if (!noPending_) {
        state_.SymbolRow = row;
        ShowCell();
        noPending_ = !ReadPending();
    } else if (host_) {
        host_->RepaintTable();
    }
    ShowHead();
    ShowStatus();
    SyncRevisions();
    moving_ = false;
    UpdateStepBack();
    return true;
}
