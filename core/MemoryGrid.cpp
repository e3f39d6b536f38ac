#include "MemoryGrid.h"

#include <algorithm>
#include <stdexcept>

namespace {
const std::string kEmpty;
}

MemoryCells::MemoryCells(int cols, int rows) { Resize(cols, rows); }

void MemoryCells::Resize(int cols, int rows)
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
    NotifyShape();
}

const std::string& MemoryCells::Text(int col, int row) const
{
    return cells_[static_cast<size_t>(row) * cols_ + col];
}

void MemoryCells::SetText(int col, int row, std::string text)
{
    std::string& cell = cells_[static_cast<size_t>(row) * cols_ + col];
    if (cell == text)
        return;
    cell = std::move(text);
    NotifyCell(col, row);
}

void MemoryGrid::Relay::CellChanged(int col, int row)
{
    grid_.CellChanged(col, row);
    grid_.Touched();
}

void MemoryGrid::Relay::ShapeChanged()
{
    grid_.ClampCurrent();
    grid_.ShapeChanged();
    grid_.Touched();
}

MemoryGrid::MemoryGrid(int cols, int rows, int fixedCols, int fixedRows)
    : own_(std::make_unique<MemoryCells>(cols, rows)), cells_(own_.get()), fixedCols_(fixedCols),
      fixedRows_(fixedRows), col_(fixedCols), row_(fixedRows)
{
    cells_->SetWatcher(&relay_);
    ClampCurrent();
}

MemoryGrid::MemoryGrid(const MemoryGrid& other)
    : Grid(other), own_(std::make_unique<MemoryCells>(other.ColCount(), other.RowCount())), cells_(own_.get()),
      fixedCols_(other.fixedCols_), fixedRows_(other.fixedRows_), col_(other.col_), row_(other.row_),
      enabled_(other.enabled_), repaintCount_(other.repaintCount_)
{
    for (int r = 0; r < other.RowCount(); ++r)
        for (int c = 0; c < other.ColCount(); ++c)
            own_->SetText(c, r, other.Cell(c, r));
    cells_->SetWatcher(&relay_);
}

MemoryGrid::~MemoryGrid()
{
    if (cells_->CurrentWatcher() == &relay_)
        cells_->SetWatcher(nullptr);
}

void MemoryGrid::ShowCells(GridCells& cells)
{
    if (cells_->CurrentWatcher() == &relay_)
        cells_->SetWatcher(nullptr);
    cells_ = &cells;
    cells_->SetWatcher(&relay_);
    own_.reset();
    relay_.ShapeChanged();
}

void MemoryGrid::KeepOwnCells()
{
    if (own_)
        return;
    auto own = std::make_unique<MemoryCells>(ColCount(), RowCount());
    if (cells_->CurrentWatcher() == &relay_)
        cells_->SetWatcher(nullptr);
    own_ = std::move(own);
    cells_ = own_.get();
    cells_->SetWatcher(&relay_);
}

void MemoryGrid::ClampCurrent()
{
    // A shrinking grid pulls its current cell inside without a selection change.
    const int cols = ColCount();
    const int rows = RowCount();
    col_ = std::clamp(col_, std::min(fixedCols_, cols - 1), cols - 1);
    row_ = std::clamp(row_, std::min(fixedRows_, rows - 1), rows - 1);
}

void MemoryGrid::SetColCount(int count) { cells_->Resize(count, RowCount()); }

void MemoryGrid::SetRowCount(int count) { cells_->Resize(ColCount(), count); }

const std::string& MemoryGrid::Cell(int col, int row) const
{
    if (!Contains(col, row))
        return kEmpty;
    return cells_->Text(col, row);
}

void MemoryGrid::SetCell(int col, int row, std::string text)
{
    if (!Contains(col, row))
        throw std::out_of_range("grid cell outside the grid");
    cells_->SetText(col, row, std::move(text));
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
