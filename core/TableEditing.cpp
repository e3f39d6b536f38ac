#include "TableEditing.h"

#include "Command.h"
#include "MachineDocument.h"
#include "StopMarks.h"

void SelectTableCell(MachineDocument& document, CellAddress current, CellAddress& lastSelected, int col, int row,
                     MessageSink& sink)
{
    const bool lastInTable = lastSelected.Col >= 1 && lastSelected.Row >= 1
                             && lastSelected.Col <= document.StateCount() && lastSelected.Row <= document.SymbolCount();
    if (lastInTable && !document.Cell(current.Col - 1, current.Row - 1).Text.empty())
        document.CheckCell(lastSelected.Col - 1, lastSelected.Row - 1, sink);
    lastSelected = {col, row};
}

namespace {

CommandCellLook LookOf(const Command& command, const TapeAlphabet& alphabet, bool current, bool marked)
{
    CommandCellLook look;
    if (current)
        look.R = 0, look.G = 128, look.B = 0;
    else if (marked)
        look.R = 255, look.G = 0, look.B = 0;
    look.Text.reserve(16);
    // The symbol as the alphabet spells it (UTF-8); a blank as a blank.
    const int32_t symbol = command.Symbol == ' ' ? -1 : alphabet.IndexOfCode(command.Symbol);
    look.Text += symbol >= 0 ? alphabet.Text(symbol) : std::string(1, command.Symbol);
    look.Text += ' ';
    look.Text += command.Move;
    look.Text += " Q";
    look.Text += std::to_string(command.NextState);
    return look;
}

}  // namespace

std::optional<CommandCellLook> LookOfCommandCell(const MachineDocument& document, int col, int row,
                                                 int32_t stateColumn, int32_t symbolRow, const StopMarks& marks)
{
    if (col < 1 || row < 1)
        return std::nullopt;
    const auto& command = document.CommandAt(col - 1, row - 1);
    if (!command)
        return std::nullopt;
    return LookOf(*command, document.Alphabet(), col == stateColumn && row == symbolRow, marks.Find(col, row) >= 0);
}
