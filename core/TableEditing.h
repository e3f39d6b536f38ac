#pragma once

#include <cstdint>
#include <optional>
#include <string>

class MachineDocument;
class MessageSink;
struct StopMarks;

// A table position, column first; column -1 means none.
struct CellAddress {
    int32_t Col = -1;
    int32_t Row = -1;
};

// The program table's rule before every move of its current cell to
// (col, row): the cell selected last is checked when the cell being left
// holds text, then the target becomes the cell selected last. Nothing is
// checked on the first move, nor when the cell selected last has gone with a
// removed column. The grid that shows the document's table has its current
// cell at `current` (the grid's addresses: headers at column and row 0); the
// check frees the stop mark of a cell it empties through the document.
void SelectTableCell(MachineDocument& document, CellAddress current, CellAddress& lastSelected, int col, int row,
                     MessageSink& sink);

// How a command cell that holds a command is drawn: its fill and the readable
// form of the command. Nothing for headers, empty cells and texts that are no
// command, which the grid draws as they stand.
struct CommandCellLook {
    uint8_t R = 255;
    uint8_t G = 255;
    uint8_t B = 255;
    std::string Text;  // "%c %c Q%d"
};
// At the grid's address (col, row) of the document's table: the command as
// the document has read the cell's text.
std::optional<CommandCellLook> LookOfCommandCell(const MachineDocument& document, int col, int row,
                                                 int32_t stateColumn, int32_t symbolRow, const StopMarks& marks);
