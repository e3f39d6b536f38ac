#include "MachineState.h"

#include "MachineDocument.h"
#include "ProgramTable.h"

MachineState::MachineState() : ownDocument_(std::make_unique<MachineDocument>()), Document(*ownDocument_) {}

MachineState::MachineState(MachineDocument& document) : Document(document) {}

MachineState::~MachineState() = default;

int StopMarks::Find(int32_t col, int32_t row) const
{
    if (col == -1)
        return -1;
    for (int k = 0; k < kStopMarkSlots; ++k)
        if (Cols[k] == col && Rows[k] == row)
            return k;
    return -1;
}

void StopMarks::FreeAll() { Cols.fill(-1); }

bool StopMarks::Free(int32_t col, int32_t row)
{
    if (col == -1)
        return false;
    bool freed = false;
    for (int k = 0; k < kStopMarkSlots; ++k)
        if (Cols[k] == col && Rows[k] == row) {
            Cols[k] = -1;
            freed = true;
        }
    return freed;
}

void StopMarks::Toggle(int32_t col, int32_t row, int32_t tableCols, int32_t tableRows)
{
    if (Free(col, row))
        return;
    int slot = -1;
    for (int k = 0; k < kStopMarkSlots && slot < 0; ++k)
        if (Cols[k] == -1)
            slot = k;
    for (int k = 0; k < kStopMarkSlots && slot < 0 && tableCols > 0; ++k) {
        const bool commandCell = Cols[k] >= 1 && Rows[k] >= 1 && Cols[k] < tableCols && Rows[k] < tableRows;
        if (!commandCell || Find(Cols[k], Rows[k]) < k)
            slot = k;
    }
    if (slot < 0)
        return;
    Cols[slot] = col;
    Rows[slot] = row;
}

int StopMarks::UsedCount() const
{
    int used = 0;
    for (int32_t col : Cols)
        used += col != -1;
    return used;
}

void NewMachine(MachineState& state, Grid& tape, Grid& table)
{
    ::StopMarks none;
    none.FreeAll();
    state.Document.SetStopMarks(none);
    state.FileName.clear();
    state.SymbolRow = state.StateColumn = state.NextStateColumn = -1;
    state.Document.SetStartCell(kStartHeadCell);
    ScrollTapeToHead(tape, state.HeadCell());
    state.StepCount = 0;
    state.Running = false;
    state.BreakRequested = false;
    state.Document.SetBuffer({});
    state.Document.SetBufferButtons({});
    tape.SetColCount(TapeLength);
    NumberTapeCells(tape);
    state.MainTape.First = state.MainTape.Last = -1;
    ClearProgramTable(table);
    LayoutSingleStateTable(table, TapeAlphabet());
    AddStateColumns(table, 3);
}
