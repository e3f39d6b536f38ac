#pragma once

#include "ProgramValues.h"

#include <array>
#include <cstdint>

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

    friend bool operator==(const StopMarks&, const StopMarks&) = default;
};
