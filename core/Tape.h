#pragma once

#include "Grid.h"
#include "TapeAlphabet.h"

#include <array>
#include <cstdint>
#include <vector>

// A tape grid with the extent of its written cells. Row 0 holds the cell
// numbers, row 1 the symbols; a cell whose text is not empty is written.
struct TapeView {
    int32_t First = -1;
    int32_t Last = -1;
    ::Grid* Grid = nullptr;  // not owned
};

// A compact copy of a tape: the written cells' symbols and positions in tape
// order. It owns its storage and is moved, never copied.
struct TapeSnapshot {
    std::vector<char> Symbols;
    std::vector<int32_t> Positions;
    int32_t Count = 0;

    TapeSnapshot() = default;
    TapeSnapshot(const TapeSnapshot&) = delete;
    TapeSnapshot& operator=(const TapeSnapshot&) = delete;
    TapeSnapshot(TapeSnapshot&& other) noexcept;
    TapeSnapshot& operator=(TapeSnapshot&& other) noexcept;
};

enum TapeKeyResult {
    TapeEmptied = 0,
    TapeChanged = 1,
    TapeUnchanged = 2,
    NotInAlphabet = 3,
};

// The rule every snapshot handed to RestoreTape meets: Count matches both
// arrays, is at most the tape length, and the positions ascend strictly within
// the tape. The file reader checks what it read with the same function.
bool IsValidSnapshot(const TapeSnapshot& snapshot);

TapeView BindTape(Grid& grid);
void ReleaseSnapshot(TapeSnapshot& snapshot);
void NumberTapeCells(Grid& grid);
void CaptureTape(TapeSnapshot& snapshot, const TapeView& view);
// Throws std::invalid_argument for a snapshot that breaks IsValidSnapshot.
void RestoreTape(const TapeSnapshot& snapshot, TapeView& view);
// ch is a symbol's code in the given alphabet, or ' ' for the blank.
TapeKeyResult TapeKey(TapeView& view, char ch, const TapeAlphabet& alphabet);

class MachineDocument;
// The same on the document's tape, at a cell named: the run writes there
// with no grid. The view gives the extent only.
TapeKeyResult TapeKeyAt(MachineDocument& document, TapeView& extent, int32_t cell, char ch);
// The document's tape as a snapshot, and a snapshot put back on it with the
// extent that follows (RestoreTape's rule and failure).
void CaptureTape(TapeSnapshot& snapshot, const MachineDocument& document);
void RestoreTape(const TapeSnapshot& snapshot, MachineDocument& document, TapeView& extent);
// The extent of what is written on the document's tape.
void MeasureTape(const MachineDocument& document, TapeView& extent);

// The columns that ScrollTapeToHead makes current, in order: eight cells
// beyond the carriage, eight before it (each held inside the tape), then the
// carriage cell itself. The grid scrolls only as far as each needs.
std::array<int32_t, 3> TapeScrollMoves(int32_t headCell);
// The three moves, then the repaint.
void ScrollTapeToHead(Grid& tape, int32_t headCell);
