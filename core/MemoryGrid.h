#pragma once

#include "Grid.h"

#include <vector>

// The cells of a grid held in memory. The window's grid widget derives from
// it and draws what changed through the notification hooks below.
class MemoryGrid : public Grid {
public:
    MemoryGrid(int cols, int rows, int fixedCols, int fixedRows);

    int ColCount() const override { return cols_; }
    int RowCount() const override { return rows_; }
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

    bool Contains(int col, int row) const { return col >= 0 && row >= 0 && col < cols_ && row < rows_; }
    // How often Repaint was asked for; tests read it.
    int RepaintCount() const { return repaintCount_; }

protected:
    virtual void CellChanged(int /*col*/, int /*row*/) {}
    virtual void ShapeChanged() {}
    virtual void CurrentChanged(int /*oldCol*/, int /*oldRow*/) {}
    virtual void RepaintRequested() {}
    virtual void EnabledChanged() {}

private:
    void Resize(int cols, int rows);
    void ClampCurrent();

    int cols_;
    int rows_;
    int fixedCols_;
    int fixedRows_;
    int col_;
    int row_;
    bool enabled_ = true;
    int repaintCount_ = 0;
    std::vector<std::string> cells_;  // row-major: cells_[row * cols_ + col]
};
