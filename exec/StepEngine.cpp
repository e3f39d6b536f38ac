#include "StepEngine.h"

#include "Command.h"
#include "Grid.h"
#include "MachineState.h"
#include "Messages.h"
#include "ProgramValues.h"
#include "Tape.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr const char* kRunStatus = "Идет выполнение программы";
constexpr int kTapeRow = 1;

// The file commands a run takes away and gives back.
constexpr std::array kFileCommands{RunControlId::TBNew, RunControlId::TBOpen, RunControlId::TBSave,
                                   RunControlId::MNew,  RunControlId::MOpen, RunControlId::MSave};
// The tape-buffer buttons, in the order of SavedTapeButtons.
constexpr std::array kTapeButtons{RunControlId::TBSaveLenta, RunControlId::TBRestoreLenta, RunControlId::TBShowLenta,
                                  RunControlId::TBClearLenta};

// The row of the symbol under the head; 0 when it is not in the alphabet.
int32_t SymbolRowOf(const std::string& text)
{
    if (text.empty() || text.front() == ' ')
        return 1;
    for (int32_t i = 0; i < AlphabetSize; ++i)
        if (Alphabet[static_cast<size_t>(i)] == text.front())
            return i + 1;
    return 0;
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

StepEngine::StepEngine(MachineState& state, Grid& table, RunHost& host)
    : state_(state), table_(table), host_(host)
{
}

void StepEngine::BeginRun()
{
    state_.StepCount = 0;
    state_.StateColumn = 2;
    state_.NextStateColumn = -1;

    for (auto id : kFileCommands)
        host_.SetEnabled(id, false);
    host_.SetEnabled(RunControlId::TBSetStart, false);

    for (size_t i = 0; i < kTapeButtons.size(); ++i)
        state_.SavedTapeButtons[i] = host_.Enabled(kTapeButtons[i]);
    for (auto id : kTapeButtons)
        host_.SetEnabled(id, false);

    host_.SetEnabled(RunControlId::TBReturn, false);

    state_.SavedHeadCell = state_.HeadCell;
    CaptureTape(state_.PreRunTape, state_.MainTape);
    state_.Running = true;
    host_.SetRunStatus(kRunStatus);
    ScrollTapeToHead(*state_.MainTape.Grid, state_.HeadCell);
}

void StepEngine::EnterLoop()
{
    savedSetStart_ = host_.Enabled(RunControlId::TBSetStart);
    host_.SetEnabled(RunControlId::TBSetStart, false);
    savedSetPause_ = host_.Enabled(RunControlId::TBSetPause);
    host_.SetEnabled(RunControlId::TBSetPause, false);
    table_.SetEnabled(false);
    state_.MainTape.Grid->SetEnabled(false);
    // Typing into the tape while the run was suspended may have enabled
    // buffer buttons that change the tape the steps work on; they stay off
    // until FinishRun gives back the states from before the run.
    for (auto id : kTapeButtons)
        host_.SetEnabled(id, false);
    marksInUse_ = state_.StopMarks.UsedCount() > 0;
}

bool StepEngine::StepBeforeWait()
{
    Grid& tape = *state_.MainTape.Grid;
    taken_ = {};
    if (state_.NextStateColumn != -1) {
        taken_ = {state_.StateColumn, state_.SymbolRow};
        tape.SetCol(state_.HeadCell);
        TapeKey(state_.MainTape, pendingSymbol_);
        if (state_.NextHeadCell < 0 || state_.NextHeadCell > kLastTapeCell) {
            host_.Messages().Show(MessageId::TapeEnd, FormatMessage(MessageId::TapeEnd));
            FinishRun();
            return false;
        }
        state_.StateColumn = state_.NextStateColumn;
        state_.HeadCell = state_.NextHeadCell;
    }
    ++state_.StepCount;

    const int32_t row = SymbolRowOf(tape.Cell(state_.HeadCell, kTapeRow));
    if (row == 0 || row >= table_.RowCount() || state_.StateColumn >= table_.ColCount()) {
        EndWithoutCell();
        return false;
    }
    state_.SymbolRow = row;

    table_.SetCol(state_.StateColumn);
    table_.SetRow(state_.SymbolRow);
    table_.Repaint();
    ScrollTapeToHead(tape, state_.HeadCell);
    host_.UpdateStatusBar();
    host_.ShowNow();
    return true;
}

void StepEngine::EndWithoutCell()
{
    ScrollTapeToHead(*state_.MainTape.Grid, state_.HeadCell);
    host_.UpdateStatusBar();
    FinishRun();
}

int StepEngine::WaitMilliseconds() const
{
    const int level = state_.SpeedLevel.load(std::memory_order_relaxed);
    return level * level * 200;
}

bool StepEngine::StepAfterWait()
{
    const auto command = ReadCommandCell(table_, state_.StateColumn, state_.SymbolRow);
    if (!command) {
        FinishRun();
        return false;
    }
    pendingSymbol_ = command->Symbol;
    // A next state beyond any column saturates; the next step finds no column.
    state_.NextStateColumn = std::min(command->NextState, std::numeric_limits<int32_t>::max() - 1) + 1;
    switch (command->Move) {
    case '<': state_.NextHeadCell = state_.HeadCell - 1; break;
    case '>': state_.NextHeadCell = state_.HeadCell + 1; break;
    default: state_.NextHeadCell = state_.HeadCell; break;
    }
    if (state_.BreakRequested.load())
        return false;
    if (marksInUse_ && IsStopMark(state_.StopMarks, state_.StateColumn, state_.SymbolRow))
        return false;
    return true;
}

void StepEngine::LeaveLoop()
{
    host_.SetEnabled(RunControlId::TBTrace, true);
    host_.SetEnabled(RunControlId::TBSetStart, savedSetStart_);
    host_.SetEnabled(RunControlId::TBSetPause, savedSetPause_);
    table_.SetEnabled(true);
    state_.MainTape.Grid->SetEnabled(true);
}

void StepEngine::RunSteps()
{
    EnterLoop();
    try {
        while (StepBeforeWait()) {
            if (const int ms = WaitMilliseconds(); ms > 0)
                host_.WaitOnUiThread(ms);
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
        host_.SetEnabled(id, true);
    for (size_t i = 0; i < kTapeButtons.size(); ++i)
        host_.SetEnabled(kTapeButtons[i], state_.SavedTapeButtons[i]);
    host_.SetEnabled(RunControlId::TBRun, true);
    host_.SetEnabled(RunControlId::TBRunInstant, true);
    host_.SetEnabled(RunControlId::TBTrace, true);
    host_.SetEnabled(RunControlId::TBStop, false);
    host_.SetEnabled(RunControlId::TBPause, false);
    host_.SetEnabled(RunControlId::TBReturn, true);

    state_.Running = false;
    state_.BreakRequested = false;
    state_.SymbolRow = -1;
    state_.StateColumn = -1;
    state_.StepCount = 0;
    host_.UpdateStatusBar();
    table_.Repaint();
    host_.SetRunStatus(std::string());
    host_.Messages().Show(MessageId::ProgramDone, FormatMessage(MessageId::ProgramDone));
}

void StepEngine::ReturnTape()
{
    state_.HeadCell = state_.SavedHeadCell;
    ScrollTapeToHead(*state_.MainTape.Grid, state_.HeadCell);
    RestoreTape(state_.PreRunTape, state_.MainTape);
    host_.UpdateStatusBar();
    state_.MainTape.Grid->Repaint();
}
