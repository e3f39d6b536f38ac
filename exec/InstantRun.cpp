#include "InstantRun.h"

#include "Grid.h"
#include "MachineState.h"
#include "Messages.h"
#include "RunHost.h"
#include "StepEngine.h"
#include "Tape.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

constexpr int kTapeRow = 1;

// The table column of state n, saturated as the step engine saturates it.
int32_t ColumnOf(int32_t state) { return std::min(state, std::numeric_limits<int32_t>::max() - 1) + 1; }

char MoveTo(int32_t from, int32_t to) { return to < from ? '<' : to > from ? '>' : '!'; }

}  // namespace

Configuration CaptureConfiguration(const MachineState& state, const StepEngine& engine)
{
    Configuration config;
    config.Tape = TapeOfGrid(*state.MainTape.Grid);
    config.Head = state.HeadCell;
    config.State = state.StateColumn - 1;
    config.CellState = config.State;
    config.CellSymbol = state.SymbolRow - 1;
    config.StepCount = state.StepCount;
    config.Pending = Command{engine.PendingSymbol(), MoveTo(state.HeadCell, state.NextHeadCell),
                             state.NextStateColumn - 1};
    return config;
}

void ShowInstantResult(MachineState& state, StepEngine& engine, RunHost& host, const Configuration& config,
                       const RunResult& result)
{
    Grid& tape = *state.MainTape.Grid;
    TapeView& view = state.MainTape;
    view.First = view.Last = -1;
    for (int32_t c = 0; c < kTapeLength; ++c) {
        const char symbol = config.Tape[static_cast<size_t>(c)];
        const std::string& text = tape.Cell(c, kTapeRow);
        const bool same = symbol == '\0' ? text.empty() : text.size() == 1 && text.front() == symbol;
        if (!same)
            tape.SetCell(c, kTapeRow, symbol == '\0' ? std::string() : std::string(1, symbol));
        if (symbol != '\0') {
            if (view.First == -1)
                view.First = c;
            view.Last = c;
        }
    }

    state.HeadCell = config.Head;
    state.StepCount = config.StepCount;
    if (config.CellState >= 0) {
        state.StateColumn = ColumnOf(config.CellState);
        state.SymbolRow = config.CellSymbol + 1;
        Grid& table = engine.Table();
        table.SetCol(state.StateColumn);
        table.SetRow(state.SymbolRow);
        table.Repaint();
    }
    // A state beyond the table stands in the run's field though no cell shows it.
    state.StateColumn = ColumnOf(config.State);
    ScrollTapeToHead(tape, state.HeadCell);
    host.UpdateStatusBar();
    host.ShowNow();
    if (config.Pending) {
        engine.SetPendingSymbol(config.Pending->Symbol);
        state.NextStateColumn = ColumnOf(config.Pending->NextState);
        const char move = config.Pending->Move;
        state.NextHeadCell = config.Head + (move == '<' ? -1 : move == '>' ? 1 : 0);
    }

    switch (result.Ending) {
    case RunEnding::TapeEnd:
        host.Messages().Show(MessageId::TapeEnd, FormatMessage(MessageId::TapeEnd));
        engine.FinishRun();
        break;
    case RunEnding::NoCommand:
    case RunEnding::ForeignSymbol:
    case RunEnding::MissingState:
        engine.FinishRun();
        break;
    case RunEnding::Loop:
        host.Messages().Show(MessageId::MachineLoops,
                             FormatMessage(MessageId::MachineLoops, {result.LoopStart, result.LoopPeriod}));
        break;
    case RunEnding::StepLimit:
        host.Messages().Show(MessageId::StepLimitReached,
                             FormatMessage(MessageId::StepLimitReached, {config.StepCount}));
        break;
    case RunEnding::StopMark:
    case RunEnding::Cancelled:
    case RunEnding::Running:
        break;
    }
}
