#pragma once

#include "Grid.h"
#include "GridCells.h"

#include <memory>

// A grid over cells: its own cells in memory, or cells kept elsewhere (the
// machine's document) that it shows. The grid keeps the current cell and
// the enabled state; the cells keep the texts and the shape. The window's
// grid widget derives from it and draws what changed through the
// notification hooks below, whoever changed the cells.
class MemoryGrid : public Grid {
public:
    MemoryGrid(int cols, int rows, int fixedCols, int fixedRows);
    ~MemoryGrid() override;
    // A copy holds cells of its own with the other's texts.
    MemoryGrid(const MemoryGrid& other);
    MemoryGrid& operator=(const MemoryGrid&) = delete;

    // Shows these cells from now on (they outlive the grid or are shown by
    // another grid before they go); the grid's own cells are dropped.
    void ShowCells(GridCells& cells);
    const GridCells& Cells() const { return *cells_; }
    // Lets go of cells shown from elsewhere, before they go; the grid keeps
    // empty cells of its own of the same shape.
    void KeepOwnCells();

    int ColCount() const override { return cells_->Cols(); }
    int RowCount() const override { return cells_->Rows(); }
    void SetColCount(int count) override;
    void SetRowCount(int count) override;
    int FixedCols() const override { return fixedCols_; }
    int FixedRows() const override { return fixedRows_; }

    const std::string& Cell(int col, int row) const override;
    void SetCell(int col, int row, std::string text) override;

    int Col() const override { return col_; }
    int Row() const override { return row_; }
    void Select(int col, int row) override;

    void Repaint() override { ++repaintCount_; RepaintRequested(); }

    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override { enabled_ = enabled; EnabledChanged(); }

    bool Contains(int col, int row) const { return col >= 0 && row >= 0 && col < ColCount() && row < RowCount(); }
    // How often Repaint was asked for; tests read it.
    int RepaintCount() const { return repaintCount_; }

protected:
    virtual void CellChanged(int /*col*/, int /*row*/) {}
    virtual void ShapeChanged() {}
    virtual void CurrentChanged(int /*oldCol*/, int /*oldRow*/) {}
    virtual void RepaintRequested() {}
    virtual void EnabledChanged() {}

private:
    // Passes the cells' news on to the grid.
    class Relay final : public GridCells::Watcher {
    public:
        explicit Relay(MemoryGrid& grid) : grid_(grid) {}
        void CellChanged(int col, int row) override;
        void ShapeChanged() override;

    private:
        MemoryGrid& grid_;
    };

    void ClampCurrent();

    Relay relay_{*this};
    std::unique_ptr<MemoryCells> own_;
    GridCells* cells_;
    int fixedCols_;
    int fixedRows_;
    int col_;
    int row_;
    bool enabled_ = true;
    int repaintCount_ = 0;
};
