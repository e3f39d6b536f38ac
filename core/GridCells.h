#pragma once

#include <string>
#include <vector>

// The texts a grid shows and their shape, kept apart from the grid's own
// current cell: a grid of the window shows the cells of the machine's
// document, a grid for tests and tools keeps cells of its own.
class GridCells {
public:
    // Hears of every change of the cells, whoever made it.
    class Watcher {
    public:
        virtual void CellChanged(int col, int row) = 0;
        virtual void ShapeChanged() = 0;

    protected:
        ~Watcher() = default;
    };

    virtual ~GridCells() = default;

    virtual int Cols() const = 0;
    virtual int Rows() const = 0;
    // At least one column and one row; cells that stay keep their texts.
    virtual void Resize(int cols, int rows) = 0;
    // The address is inside the shape.
    virtual const std::string& Text(int col, int row) const = 0;
    virtual void SetText(int col, int row, std::string text) = 0;

    // One grid shows the cells at a time; null for none.
    void SetWatcher(Watcher* watcher) { watcher_ = watcher; }
    Watcher* CurrentWatcher() const { return watcher_; }

protected:
    void NotifyCell(int col, int row)
    {
        if (watcher_)
            watcher_->CellChanged(col, row);
    }
    void NotifyShape()
    {
        if (watcher_)
            watcher_->ShapeChanged();
    }

private:
    Watcher* watcher_ = nullptr;
};

// Cells held in memory, row by row.
class MemoryCells final : public GridCells {
public:
    MemoryCells(int cols, int rows);

    int Cols() const override { return cols_; }
    int Rows() const override { return rows_; }
    void Resize(int cols, int rows) override;
    const std::string& Text(int col, int row) const override;
    void SetText(int col, int row, std::string text) override;

private:
    int cols_ = 0;
    int rows_ = 0;
    std::vector<std::string> cells_;
};
