#include "Tape.h"

#include "MachineDocument.h"
#include "ProgramValues.h"

#include <algorithm>
#include <stdexcept>
#include <string>

TapeSnapshot::TapeSnapshot(TapeSnapshot&& other) noexcept
    : Symbols(std::move(other.Symbols)), Positions(std::move(other.Positions)), Count(other.Count)
{
    other.Symbols.clear();
    other.Positions.clear();
    other.Count = 0;
}

TapeSnapshot& TapeSnapshot::operator=(TapeSnapshot&& other) noexcept
{
    if (this != &other) {
        Symbols = std::move(other.Symbols);
        Positions = std::move(other.Positions);
        Count = other.Count;
        other.Symbols.clear();
        other.Positions.clear();
        other.Count = 0;
    }
    return *this;
}

bool IsValidSnapshot(const TapeSnapshot& snapshot)
{
    if (snapshot.Count < 0 || snapshot.Count > TapeLength)
        return false;
    const auto count = static_cast<size_t>(snapshot.Count);
    if (snapshot.Symbols.size() != count || snapshot.Positions.size() != count)
        return false;
    int32_t previous = -1;
    for (int32_t position : snapshot.Positions) {
        if (position <= previous || position >= TapeLength)
            return false;
        previous = position;
    }
    return true;
}

TapeView BindTape(Grid& grid)
{
    grid.SetColCount(TapeLength);
    return TapeView{-1, -1, &grid};
}

void ReleaseSnapshot(TapeSnapshot& snapshot)
{
    snapshot.Symbols = {};
    snapshot.Positions = {};
    snapshot.Count = 0;
}

void NumberTapeCells(Grid& grid)
{
    for (int n = 1; n <= grid.ColCount(); ++n) {
        grid.SetCell(n - 1, 0, std::to_string(n));
        grid.SetCell(n - 1, 1, std::string());
    }
}

void CaptureTape(TapeSnapshot& snapshot, const TapeView& view)
{
    ReleaseSnapshot(snapshot);
    if (view.First == -1 || view.Grid == nullptr)
        return;
    const Grid& grid = *view.Grid;
    for (int32_t c = view.First; c <= view.Last; ++c) {
        const std::string& text = grid.Cell(c, 1);
        if (!text.empty()) {
            snapshot.Symbols.push_back(text.front());
            snapshot.Positions.push_back(c);
        }
    }
    snapshot.Count = static_cast<int32_t>(snapshot.Symbols.size());
}

void RestoreTape(const TapeSnapshot& snapshot, TapeView& view)
{
    if (!IsValidSnapshot(snapshot))
        throw std::invalid_argument("tape snapshot breaks its rule");
    Grid& grid = *view.Grid;
    NumberTapeCells(grid);
    if (snapshot.Count == 0) {
        view.First = view.Last = -1;
        return;
    }
    for (int32_t i = 0; i < snapshot.Count; ++i)
        grid.SetCell(snapshot.Positions[i], 1, std::string(1, snapshot.Symbols[i]));
    view.First = snapshot.Positions.front();
    view.Last = snapshot.Positions.back();
}

namespace {

// TapeKey over any tape: written(i) says whether cell i holds a symbol,
// write(text) writes the cell typed at.
template <typename Written, typename Write>
TapeKeyResult KeyAt(TapeView& view, int32_t c, char ch, const TapeAlphabet& alphabet, Written written, Write write)
{
    // The blank is an empty cell, typed or written.
    if (ch == ' ' || (alphabet.HasBlank() && ch == alphabet.BlankCode())) {
        if (!written(c))
            return TapeUnchanged;
        write(std::string());
        if (view.First == view.Last) {
            view.First = view.Last = -1;
            return TapeEmptied;
        }
        if (c == view.First) {
            for (int32_t i = c; i <= TapeLength - 1; ++i)
                if (written(i)) {
                    view.First = i;
                    return TapeChanged;
                }
            return TapeUnchanged;
        }
        if (c == view.Last) {
            for (int32_t i = c; i >= 0; --i)
                if (written(i)) {
                    view.Last = i;
                    return TapeChanged;
                }
            return TapeUnchanged;
        }
        return TapeUnchanged;
    }
    if (!alphabet.IsSymbolCode(ch))
        return NotInAlphabet;
    write(std::string(1, ch));
    if (view.First == -1 || c < view.First)
        view.First = c;
    if (view.Last == -1 || c > view.Last)
        view.Last = c;
    return TapeChanged;
}

}  // namespace

TapeKeyResult TapeKey(TapeView& view, char ch, const TapeAlphabet& alphabet)
{
    Grid& grid = *view.Grid;
    const int32_t c = grid.Col();
    return KeyAt(
        view, c, ch, alphabet, [&](int32_t i) { return !grid.Cell(i, 1).empty(); },
        [&](std::string text) { grid.SetCell(c, 1, std::move(text)); });
}

TapeKeyResult TapeKeyAt(MachineDocument& document, TapeView& extent, int32_t cell, char ch)
{
    const std::string& tape = document.Tape();
    return KeyAt(
        extent, cell, ch, document.Alphabet(), [&](int32_t i) { return tape[static_cast<size_t>(i)] != '\0'; },
        [&](const std::string& text) { document.SetTapeSymbol(cell, text.empty() ? '\0' : text.front()); });
}

void CaptureTape(TapeSnapshot& snapshot, const MachineDocument& document)
{
    ReleaseSnapshot(snapshot);
    const std::string& tape = document.Tape();
    for (size_t c = 0; c < tape.size(); ++c)
        if (tape[c] != '\0') {
            snapshot.Symbols.push_back(tape[c]);
            snapshot.Positions.push_back(static_cast<int32_t>(c));
        }
    snapshot.Count = static_cast<int32_t>(snapshot.Symbols.size());
}

void RestoreTape(const TapeSnapshot& snapshot, MachineDocument& document, TapeView& extent)
{
    if (!IsValidSnapshot(snapshot))
        throw std::invalid_argument("tape snapshot breaks its rule");
    std::string tape(static_cast<size_t>(document.TapeLength()), '\0');
    for (int32_t i = 0; i < snapshot.Count; ++i)
        tape[static_cast<size_t>(snapshot.Positions[static_cast<size_t>(i)])] = snapshot.Symbols[static_cast<size_t>(i)];
    document.SetTape(tape);
    MeasureTape(document, extent);
}

void MeasureTape(const MachineDocument& document, TapeView& extent)
{
    extent.First = extent.Last = -1;
    const std::string& tape = document.Tape();
    for (int32_t c = 0; c < static_cast<int32_t>(tape.size()); ++c)
        if (tape[static_cast<size_t>(c)] != '\0') {
            if (extent.First == -1)
                extent.First = c;
            extent.Last = c;
        }
}

std::array<int32_t, 3> TapeScrollMoves(int32_t headCell)
{
    return {kLastTapeCell - headCell < 8 ? kLastTapeCell : headCell + 8, headCell < 8 ? 0 : headCell - 8, headCell};
}

void ScrollTapeToHead(Grid& tape, int32_t headCell)
{
    for (int32_t col : TapeScrollMoves(headCell))
        tape.SetCol(col);
    tape.Repaint();
}
