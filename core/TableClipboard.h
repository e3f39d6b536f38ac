#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Grid;

// The program table's own clipboard for whole columns and rows of command
// texts. The desktop clipboard is never used.
struct TableClipboardData {
    bool Valid = false;               // false until the first copy
    int32_t Count = 0;                // number of texts held
    std::vector<std::string> Texts;   // whole cell texts, rows 1.. or columns 1.. in order
};

// One clipboard for the whole program; New and Open leave it alone, so a
// column or row can be carried from one machine into another.
inline TableClipboardData TableClipboard;

// Which paste item of the table's menu is shown. The kind of content is not
// stored anywhere else: it is this item.
enum class PasteItem { None, Column, Row };

// Copies the current column's command cells (rows 1 to the last) and returns
// the paste item to show from now on.
PasteItem CopyColumn(TableClipboardData& clipboard, const Grid& table);
// Copies the current row's command cells (columns 1 to the last).
PasteItem CopyRow(TableClipboardData& clipboard, const Grid& table);

// Writes the held texts down the current column, as far as the table has rows.
void PasteColumn(const TableClipboardData& clipboard, Grid& table);
// Writes the held texts along the current row, as far as the table has
// columns; columns after the held texts keep theirs.
void PasteRow(const TableClipboardData& clipboard, Grid& table);

// Shift+Insert: runs the paste item that is shown; nothing before the first copy.
void PasteShown(const TableClipboardData& clipboard, Grid& table, PasteItem shown);
