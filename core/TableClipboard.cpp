#include "TableClipboard.h"

#include "MachineDocument.h"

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

PasteItem CopyColumn(TableClipboardData& clipboard, const MachineDocument& document, int32_t state)
{
    Release(clipboard);
    clipboard.Valid = true;
    clipboard.Count = document.SymbolCount();
    clipboard.Texts.reserve(static_cast<size_t>(clipboard.Count));
    for (int32_t y = 0; y < clipboard.Count; ++y)
        clipboard.Texts.push_back(document.Cell(state, y).Text);
    return PasteItem::Column;
}

PasteItem CopyRow(TableClipboardData& clipboard, const MachineDocument& document, int32_t symbol)
{
    Release(clipboard);
    clipboard.Valid = true;
    clipboard.Count = document.StateCount();
    clipboard.Texts.reserve(static_cast<size_t>(clipboard.Count));
    for (int32_t s = 0; s < clipboard.Count; ++s)
        clipboard.Texts.push_back(document.Cell(s, symbol).Text);
    return PasteItem::Row;
}

void PasteColumn(const TableClipboardData& clipboard, MachineDocument& document, int32_t state)
{
    const int count = std::min<int>(clipboard.Count, static_cast<int>(clipboard.Texts.size()));
    for (int32_t y = 0; y < count && y < document.SymbolCount(); ++y)
        document.SetCellText(state, y, clipboard.Texts[static_cast<size_t>(y)]);
}

void PasteRow(const TableClipboardData& clipboard, MachineDocument& document, int32_t symbol)
{
    const int count = std::min<int>(clipboard.Count, static_cast<int>(clipboard.Texts.size()));
    for (int32_t s = 0; s < count && s < document.StateCount(); ++s)
        document.SetCellText(s, symbol, clipboard.Texts[static_cast<size_t>(s)]);
}

void PasteShown(const TableClipboardData& clipboard, MachineDocument& document, int32_t state, int32_t symbol,
                PasteItem shown)
{
    switch (shown) {
    case PasteItem::Column: PasteColumn(clipboard, document, state); break;
    case PasteItem::Row: PasteRow(clipboard, document, symbol); break;
    case PasteItem::None: break;
    }
}
