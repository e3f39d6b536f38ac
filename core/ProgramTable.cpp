#include "ProgramTable.h"

#include "Grid.h"
#include "TapeAlphabet.h"

#include <string>

namespace {

std::string StateHeader(int n) { return "Q" + std::to_string(n); }

}  // namespace

int StateColumnCount(const Grid& table) { return table.ColCount() - 1; }

void LayoutSingleStateTable(Grid& table, const TapeAlphabet& alphabet)
{
    table.SetColCount(2);
    table.SetRowCount(alphabet.Size() + 1);
    table.SetCell(1, 0, StateHeader(0));
    table.SetCell(0, 0, "A/Q");
    for (int i = 0; i < alphabet.Size(); ++i)
        table.SetCell(0, i + 1, alphabet.Text(i));
}

void AddStateColumns(Grid& table, int count)
{
    if (count <= 0)
        return;
    // One resize for all the columns: a file may bring thousands of states,
    // and growing one column at a time moves the whole table each time.
    const int n = StateColumnCount(table);
    table.SetColCount(table.ColCount() + count);
    for (int k = 0; k < count; ++k)
        table.SetCell(n + 1 + k, 0, StateHeader(n + k));
}

bool RemoveStateColumns(Grid& table, int count)
{
    for (int k = 0; k < count; ++k) {
        if (StateColumnCount(table) <= 1)
            return true;
        const int last = table.ColCount() - 1;
        for (int r = 0; r < table.RowCount(); ++r)
            table.SetCell(last, r, std::string());
        table.SetColCount(table.ColCount() - 1);
        if (StateColumnCount(table) <= 1)
            return true;
    }
    return false;
}

void ClearProgramTable(Grid& table)
{
    for (int r = 1; r < table.RowCount(); ++r)
        ClearTableRow(table, r);
}

void ClearTableColumn(Grid& table, int col)
{
    for (int r = 1; r < table.RowCount(); ++r)
        table.SetCell(col, r, std::string());
}

void ClearTableRow(Grid& table, int row)
{
    for (int c = 1; c < table.ColCount(); ++c)
        table.SetCell(c, row, std::string());
}
