#pragma once

#include <cstdint>
#include <string>
#include <vector>

class MachineDocument;

// The program table's own clipboard for whole columns and rows of command
// texts. The desktop clipboard is never used.
struct TableClipboardData {
    bool Valid = false;               // false until the first copy
    int32_t Count = 0;                // number of texts held
    std::vector<std::string> Texts;   // whole cell texts, symbol by symbol or state by state
};

// One clipboard for the whole program; New and Open leave it alone, so a
// column or row can be carried from one machine into another.
inline TableClipboardData TableClipboard;

// Which paste item of the table's menu is shown. The kind of content is not
// stored anywhere else: it is this item.
enum class PasteItem { None, Column, Row };

// Copies the cells of a state (its column, every symbol) and returns the
// paste item to show from now on.
PasteItem CopyColumn(TableClipboardData& clipboard, const MachineDocument& document, int32_t state);
// Copies the cells of a symbol (its row, every state).
PasteItem CopyRow(TableClipboardData& clipboard, const MachineDocument& document, int32_t symbol);

// Writes the held texts into the state's cells, as far as the table has symbols.
void PasteColumn(const TableClipboardData& clipboard, MachineDocument& document, int32_t state);
// Writes the held texts into the symbol's cells, as far as the table has
// states; states after the held texts keep theirs.
void PasteRow(const TableClipboardData& clipboard, MachineDocument& document, int32_t symbol);

// Shift+Insert: runs the paste item that is shown at the cell (state,
// symbol); nothing before the first copy.
void PasteShown(const TableClipboardData& clipboard, MachineDocument& document, int32_t state, int32_t symbol,
                PasteItem shown);
