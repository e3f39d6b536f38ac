#include "MemoryGrid.h"

#include <algorithm>
#include <stdexcept>

namespace {
const std::string kEmpty;
}

MemoryGrid::MemoryGrid(int cols, int rows, int fixedCols, int fixedRows)
    : cols_(0), rows_(0), fixedCols_(fixedCols), fixedRows_(fixedRows), col_(fixedCols), row_(fixedRows)
{
    Resize(cols, rows);
}

void MemoryGrid::Resize(int cols, int rows)
{
    cols = std::max(cols, 1);
    rows = std::max(rows, 1);
    if (cols == cols_ && rows == rows_)
        return;
    std::vector<std::string> cells(static_cast<size_t>(cols) * static_cast<size_t>(rows));
    for (int r = 0; r < std::min(rows, rows_); ++r)
        for (int c = 0; c < std::min(cols, cols_); ++c)
            cells[static_cast<size_t>(r) * cols + c] = std::move(cells_[static_cast<size_t>(r) * cols_ + c]);
    cells_ = std::move(cells);
    cols_ = cols;
    rows_ = rows;
    ClampCurrent();
    ShapeChanged();
    Touched();
}

void MemoryGrid::ClampCurrent()
{
    // A shrinking grid pulls its current cell inside without a selection change.
    col_ = std::clamp(col_, std::min(fixedCols_, cols_ - 1), cols_ - 1);
    row_ = std::clamp(row_, std::min(fixedRows_, rows_ - 1), rows_ - 1);
}

void MemoryGrid::SetColCount(int count) { Resize(count, rows_); }

void MemoryGrid::SetRowCount(int count) { Resize(cols_, count); }

const std::string& MemoryGrid::Cell(int col, int row) const
{
    if (!Contains(col, row))
        return kEmpty;
    return cells_[static_cast<size_t>(row) * cols_ + col];
}

void MemoryGrid::SetCell(int col, int row, std::string text)
{
    if (!Contains(col, row))
        throw std::out_of_range("grid cell outside the grid");
    std::string& cell = cells_[static_cast<size_t>(row) * cols_ + col];
    if (cell == text)
        return;
    cell = std::move(text);
    CellChanged(col, row);
    Touched();
}

void MemoryGrid::Select(int col, int row)
{
    if (!Contains(col, row) || col < fixedCols_ || row < fixedRows_)
        throw std::out_of_range("current cell outside the normal cells of the grid");
    RunBeforeMove(col, row);
    // The hook may have changed the grid's shape.
    if (!Contains(col, row))
        throw std::out_of_range("current cell outside the normal cells of the grid");
    const int oldCol = col_;
    const int oldRow = row_;
    col_ = col;
    row_ = row;
    CurrentChanged(oldCol, oldRow);
}
