#pragma once

class Grid;
class TapeAlphabet;

// The program table: column 0 and row 0 are headers, column n + 1 is state Qn,
// row i + 1 the symbol Alphabet[i].

int StateColumnCount(const Grid& table);

// Lays out the table of a new machine with the one state column Q0 and the
// symbol rows; NewMachine then adds Q1 to Q3.
void LayoutSingleStateTable(Grid& table, const TapeAlphabet& alphabet);

void AddStateColumns(Grid& table, int count);
// True when it stopped because only one state column is left.
bool RemoveStateColumns(Grid& table, int count);
void ClearProgramTable(Grid& table);
void ClearTableColumn(Grid& table, int col);
void ClearTableRow(Grid& table, int row);
