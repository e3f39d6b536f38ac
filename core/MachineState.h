#pragma once

#include "ProgramValues.h"
#include "Tape.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

// Up to 100 marked table cells at which a run stops. A slot whose column is -1
// is free; its row then means nothing.
struct StopMarks {
    std::array<int32_t, kStopMarkSlots> Cols{};
    std::array<int32_t, kStopMarkSlots> Rows{};

    // The lowest slot holding the cell, or -1.
    int Find(int32_t col, int32_t row) const;
    void FreeAll();
    // Frees every slot holding the cell (a file may hold it twice); false
    // when none does.
    bool Free(int32_t col, int32_t row);
    // Removes the cell's mark, or stores it in the lowest free slot. With all
    // slots in use and the table's shape given (cols x rows, headers
    // included), the lowest slot that marks no command cell of it (a header
    // cell, a cell outside the table, as a file may hold) or repeats a lower
    // slot is taken; else nothing is stored.
    void Toggle(int32_t col, int32_t row, int32_t tableCols = 0, int32_t tableRows = 0);
    int UsedCount() const;
};

// The fields of the one machine of the main window.
struct MachineState {
    TapeView MainTape;
    TapeSnapshot PreRunTape;
    int32_t HeadCell = 0;
    int32_t NextHeadCell = 0;
    int32_t SavedHeadCell = 0;
    int32_t StateColumn = 0;
    int32_t SymbolRow = 0;
    int32_t NextStateColumn = 0;
    std::atomic<int32_t> SpeedLevel{1};  // written on the UI thread, read by the run worker
    ::StopMarks StopMarks;
    bool Running = false;
    std::atomic<bool> BreakRequested{false};
    int64_t StepCount = 0;  // 64 bits: a long run in the window passes 2^31 steps in days
    // The tape buffer's commands as the run found them: save, restore, show, clear.
    std::array<bool, 4> SavedTapeButtons{};
    std::string FileName;  // a path as the system spells it (UTF-8); empty while the machine has no file
};

// The machine's own part of New: stop marks, file name, run fields, start
// cell, alphabet, tape buffer, the empty tape and the default table Q0..Q3.
// The window adds its memos, caption, buttons and status bar around it.
void NewMachine(MachineState& state, Grid& tape, Grid& table);
