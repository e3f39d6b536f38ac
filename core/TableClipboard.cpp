#include "TableClipboard.h"

#include "Grid.h"

#include <algorithm>

namespace {

void Release(TableClipboardData& clipboard)
{
    if (clipboard.Valid) {
        clipboard.Texts = {};
        clipboard.Count = 0;
    }
}

}  // namespace

PasteItem CopyColumn(TableClipboardData& clipboard, const Grid& table)
{
    Release(clipboard);
    clipboard.Valid = true;
    clipboard.Count = table.RowCount() - 1;
    const int col = table.Col();
    clipboard.Texts.reserve(static_cast<size_t>(std::max(clipboard.Count, 0)));
    for (int i = 1; i <= clipboard.Count; ++i)
        clipboard.Texts.push_back(table.Cell(col, i));
    return PasteItem::Column;
}

PasteItem CopyRow(TableClipboardData& clipboard, const Grid& table)
{
    Release(clipboard);
    clipboard.Valid = true;
    clipboard.Count = table.ColCount() - 1;
    const int row = table.Row();
    clipboard.Texts.reserve(static_cast<size_t>(std::max(clipboard.Count, 0)));
    for (int i = 1; i <= clipboard.Count; ++i)
        clipboard.Texts.push_back(table.Cell(i, row));
    return PasteItem::Row;
}

void PasteColumn(const TableClipboardData& clipboard, Grid& table)
{
    const int col = table.Col();
    const int count = std::min<int>(clipboard.Count, static_cast<int>(clipboard.Texts.size()));
    for (int i = 1; i <= count && i < table.RowCount(); ++i)
        table.SetCell(col, i, clipboard.Texts[static_cast<size_t>(i - 1)]);
}

void PasteRow(const TableClipboardData& clipboard, Grid& table)
{
    const int row = table.Row();
    const int count = std::min<int>(clipboard.Count, static_cast<int>(clipboard.Texts.size()));
    for (int i = 1; i <= count && i < table.ColCount(); ++i)
        table.SetCell(i, row, clipboard.Texts[static_cast<size_t>(i - 1)]);
}

void PasteShown(const TableClipboardData& clipboard, Grid& table, PasteItem shown)
{
    switch (shown) {
    case PasteItem::Column: PasteColumn(clipboard, table); break;
    case PasteItem::Row: PasteRow(clipboard, table); break;
    case PasteItem::None: break;
    }
}
