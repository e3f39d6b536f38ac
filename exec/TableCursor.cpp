/*
 * Keeps a current cell over the document and passes each change of cell through SelectTableCell
 * while the old cell is still inside the table.
 */
#include "TableCursor.h"

#include "MachineDocument.h"

void TableCursor::Select(int col, int row, MessageSink& sink)
{
    if (col == current_.Col && row == current_.Row)
        return;
    // A cell left outside a table that has shrunk since holds nothing to check.
    const bool inside = current_.Col >= 1 && current_.Row >= 1 && current_.Col <= document_.StateCount()
                        && current_.Row <= document_.SymbolCount();
    if (inside)
        SelectTableCell(document_, current_, last_, col, row, sink);
    else
        last_ = {col, row};
    current_ = {col, row};
}

void TableCursor::MoveTo(int col, int row, MessageSink& sink)
{
    // From (1,1) to (3,2) the cursor passes (3,1), so the rule runs for both legs; a leg that
    // changes nothing returns at once.
    Select(col, current_.Row, sink);
    Select(col, row, sink);
}

void TableCursor::MoveAtOnce(int col, int row, MessageSink& sink) { Select(col, row, sink); }

void TableCursor::Place(int col, int row)
{
    current_ = {col, row};
    last_ = {col, row};
}

void TableCursor::Reset()
{
    current_ = {1, 1};
    last_ = {};
}
