#pragma once

#include "Grid.h"
#include "KnownMachines.h"
#include "MachineState.h"
#include "MemoryGrid.h"
#include "Messages.h"
#include "RecordingSink.h"
#include "RunHost.h"
#include "WindowTexts.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Records what the engine and run control do to the window.
class RecordingHost : public RunHost {
public:
    RecordingHost()
    {
        // The controls as a new machine leaves them, with the tape focused.
        enabled.fill(false);
        for (auto id : {RunCommand::NewMachine, RunCommand::OpenMachine, RunCommand::SaveMachine, RunCommand::Run,
                        RunCommand::RunInstant, RunCommand::Step, RunCommand::SetStart})
            enabled[static_cast<size_t>(id)] = true;
    }

    bool Enabled(RunCommand id) const override { return enabled[static_cast<size_t>(id)]; }
    void SetEnabled(RunCommand id, bool on) override { enabled[static_cast<size_t>(id)] = on; }
    void PhaseChanged(RunPhase now) override
    {
        phase = now;
        phases.push_back(now);
    }
    void UpdateStatusBar() override
    {
        ++statusUpdates;
        if (state) {
            panels = StatusBarTexts(*state);
            stepPanels.push_back(panels[2]);
        }
    }
    MessageSink& Messages() override { return sink; }
    void CheckSpeed(int level) override { checkedSpeed = level; }
    // The window's grids, where the test has them: the run moves their
    // current cells and switches them as the window's.
    void ShowTableCell(int col, int row) override
    {
        if (!table)
            return;
        table->SetCol(col);
        table->SetRow(row);
        table->Repaint();
    }
    void ShowTableCellAfterSteps(int col, int row) override
    {
        if (!table)
            return;
        table->SetColRow(col, row);
        table->Repaint();
    }
    void RepaintTable() override
    {
        if (table)
            table->Repaint();
    }
    void ShowHead(int32_t cell) override
    {
        if (tape)
            ScrollTapeToHead(*tape, cell);
    }
    void LockGrids(bool locked) override
    {
        if (table)
            table->SetEnabled(!locked);
        if (tape)
            tape->SetEnabled(!locked);
    }
    void WaitOnUiThread(int milliseconds) override
    {
        waits.push_back(milliseconds);
        if (onWait)
            onWait();
    }

    bool& At(RunCommand id) { return enabled[static_cast<size_t>(id)]; }

    const MachineState* state = nullptr;
    Grid* table = nullptr;
    Grid* tape = nullptr;
    std::array<bool, kRunCommandCount> enabled{};
    RunPhase phase = RunPhase::Idle;
    std::vector<RunPhase> phases;  // every change, in order
    std::array<std::string, 3> panels;
    std::vector<std::string> stepPanels;
    int statusUpdates = 0;
    int checkedSpeed = 1;
    std::vector<int> waits;
    std::function<void()> onWait;
    RecordingSink sink;
};

// A machine as the main window holds it: the state with its document, the
// tape and table grids that show the document, and the window's controls.
struct Machine {
    MachineState state;
    MemoryGrid tape{kTapeLength, 2, 0, 1};
    MemoryGrid table{5, TapeAlphabet().Size() + 1, 1, 1};
    RecordingHost host;
    std::vector<std::pair<int, int>> tableMoves;

    Machine()
    {
        tape.ShowCells(state.TapeCells);
        table.ShowCells(state.TableCells);
        state.MainTape = BindTape(tape);
        NewMachine(state, tape, table);
        host.state = &state;
        host.table = &table;
        host.tape = &tape;
        // Every move of the table's current cell lands inside the table.
        table.SetBeforeMove([this](int col, int row) { tableMoves.emplace_back(col, row); });
    }

    // Writes symbols from cell `first` on, as typing would: the extent follows.
    void WriteTape(int first, const std::string& symbols)
    {
        const int keep = tape.Col();
        for (size_t i = 0; i < symbols.size(); ++i) {
            tape.Select(first + static_cast<int>(i), 1);
            TapeKey(state.MainTape, symbols[i], state.Document.Alphabet());
        }
        tape.Select(keep, 1);
    }
    std::string TapeText(int first, int count) const
    {
        std::string out;
        for (int c = first; c < first + count; ++c)
            out += tape.Cell(c, 1).empty() ? '.' : tape.Cell(c, 1).front();
        return out;
    }
    // A command of state q for symbol row `row` (1 for "0", 2 for "1").
    void SetCommand(int q, int row, const std::string& text) { table.SetCell(q + 1, row, text); }
    void SetCommands(KnownMachine machine)
    {
        for (const KnownCommand& c : machine)
            SetCommand(c.State, c.Row, c.Text);
    }
};
