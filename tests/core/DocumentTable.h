#pragma once

#include "MachineDocument.h"
#include "MachineDocumentCells.h"
#include "MemoryGrid.h"

// A machine's document with a grid showing its table, as the window holds
// them: the tests set cells and the current cell through the grid, the tools
// act on the document at the grid's current cell.
struct DocumentHolder {
    MachineDocument Document;
    DocumentTableCells TableCells{Document};
};

struct DocumentTable : DocumentHolder, MemoryGrid {
    explicit DocumentTable(int states, const TapeAlphabet& alphabet = TapeAlphabet())
        : MemoryGrid(2, alphabet.Size() + 1, 1, 1)
    {
        Document.SetAlphabet(alphabet);
        ShowCells(TableCells);
        Document.SetStateCount(states);
    }
    ~DocumentTable() override { KeepOwnCells(); }
    // The document's address of the current cell.
    int32_t State() const { return Col() - 1; }
    int32_t Symbol() const { return Row() - 1; }
};
