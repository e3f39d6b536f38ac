#pragma once

#include "GridCells.h"

#include <string>
#include <vector>

class MachineDocument;
struct DocumentChange;

// The views' side of the document: its table and its tape as a grid shows
// them. The document knows nothing of grids; these read it and hear its
// changes as any watcher does. Create them before the other watchers of the
// document, so that a grid has its news before anything that reads the grid.

// The table: column 0 and row 0 are headers, column n + 1 is state Qn, row
// i + 1 the symbol Alphabet[i]. Headers follow the document; what is written
// to them is dropped. Resizing sets the number of states (at least one);
// the rows follow the alphabet.
class DocumentTableCells final : public GridCells {
public:
    explicit DocumentTableCells(MachineDocument& document);
    ~DocumentTableCells() override;
    DocumentTableCells(const DocumentTableCells&) = delete;
    DocumentTableCells& operator=(const DocumentTableCells&) = delete;

    int Cols() const override;
    int Rows() const override;
    void Resize(int cols, int rows) override;
    const std::string& Text(int col, int row) const override;
    void SetText(int col, int row, std::string text) override;

private:
    void Heard(const DocumentChange& change);

    MachineDocument& document_;
    int watch_ = 0;
    mutable std::vector<std::string> headers_;
};

// The tape: row 0 numbers the cells from 1, row 1 holds the symbols' codes
// (one byte each; an empty text for a cell with nothing written). Its length
// is the tape's and does not change; what is written to row 0 is dropped.
class DocumentTapeCells final : public GridCells {
public:
    explicit DocumentTapeCells(MachineDocument& document);
    ~DocumentTapeCells() override;
    DocumentTapeCells(const DocumentTapeCells&) = delete;
    DocumentTapeCells& operator=(const DocumentTapeCells&) = delete;

    int Cols() const override;
    int Rows() const override { return 2; }
    void Resize(int, int) override {}
    const std::string& Text(int col, int row) const override;
    void SetText(int col, int row, std::string text) override;

private:
    void Heard(const DocumentChange& change);

    MachineDocument& document_;
    int watch_ = 0;
    std::vector<std::string> numbers_;
};
