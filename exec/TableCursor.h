#pragma once

#include "TableEditing.h"

class MachineDocument;
class MessageSink;

// The program table's current cell as the window's table keeps it, over the
// document alone, for a front end whose table is no grid: every move runs
// the table's rule before a move (SelectTableCell), so a run that leaves a
// cell checks it as the window's does.
class TableCursor {
public:
    explicit TableCursor(MachineDocument& document) : document_(document) {}

    // The column first, then the row, as ShowTableCell moves the window's table.
    void MoveTo(int col, int row, MessageSink& sink);
    // One move, as ShowTableCellAfterSteps makes it.
    void MoveAtOnce(int col, int row, MessageSink& sink);
    // Where the user has put the table's focus; the front end checks a cell
    // the user typed into on leaving it itself.
    void Place(int col, int row);
    // A new machine: the cursor as a new window's table has it.
    void Reset();
    CellAddress Current() const { return current_; }

private:
    void Select(int col, int row, MessageSink& sink);

    MachineDocument& document_;
    CellAddress current_{1, 1};
    CellAddress last_;
};
