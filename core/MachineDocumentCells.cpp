/*
 * Presents a MachineDocument as two grids of text, one for the program table and one for the tape.
 * Reads and edits go straight to the document, so the cell contents are not copied here. In
 * return, each grid watches the document and turns its changes into grid notifications, whoever
 * made the edit. The document must outlive both grids, since their destructors unregister from it.
 */
#include "MachineDocumentCells.h"

#include "MachineDocument.h"

#include <algorithm>
#include <array>

namespace {

const std::string kCorner = "A/Q";

// The text of a tape cell holding each byte: one string per byte, so that a
// grid can read a cell by reference.
const std::array<std::string, 256>& ByteTexts()
{
    // Entry 0 stays empty, so a tape cell with nothing written ('\0') reads as empty text.
    static const std::array<std::string, 256> texts = [] {
        std::array<std::string, 256> t;
        for (int b = 1; b < 256; ++b)
            t[static_cast<size_t>(b)] = std::string(1, static_cast<char>(b));
        return t;
    }();
    return texts;
}

}  // namespace

DocumentTableCells::DocumentTableCells(MachineDocument& document)
    : document_(document), watch_(document.Watch([this](const DocumentChange& change) { Heard(change); }))
{
}

DocumentTableCells::~DocumentTableCells() { document_.Unwatch(watch_); }

int DocumentTableCells::Cols() const { return document_.StateCount() + 1; }

int DocumentTableCells::Rows() const { return document_.SymbolCount() + 1; }

// One column holds the row headers, so 5 columns mean 4 states, and a request below 2 still leaves
// one state. Rows follow the alphabet and cannot be set here.
void DocumentTableCells::Resize(int cols, int /*rows*/) { document_.SetStateCount(std::max(cols, 2) - 1); }

const std::string& DocumentTableCells::Text(int col, int row) const
{
    if (col == 0 && row == 0)
        return kCorner;
    if (col == 0)
        return document_.Alphabet().Text(row - 1);
    if (row == 0) {
        // Headers are made on demand and kept, so that a reference can be returned: asking for
        // column 3 first adds Q0, Q1 and Q2.
        while (static_cast<int>(headers_.size()) < col)
            headers_.push_back("Q" + std::to_string(headers_.size()));
        return headers_[static_cast<size_t>(col - 1)];
    }
    return document_.Cell(col - 1, row - 1).Text;
}

void DocumentTableCells::SetText(int col, int row, std::string text)
{
    if (col > 0 && row > 0)
        document_.SetCellText(col - 1, row - 1, std::move(text));
}

void DocumentTableCells::Heard(const DocumentChange& change)
{
    switch (change.What) {
    // Shifts past the headers: state 2, symbol 0 is column 3, row 1.
    case DocumentChange::Cell: NotifyCell(change.A + 1, change.B + 1); break;
    case DocumentChange::States:
    case DocumentChange::Alphabet: NotifyShape(); break;
    default: break;
    }
}

DocumentTapeCells::DocumentTapeCells(MachineDocument& document)
    : document_(document), watch_(document.Watch([this](const DocumentChange& change) { Heard(change); }))
{
    for (int n = 1; n <= document_.TapeLength(); ++n)
        numbers_.push_back(std::to_string(n));
}

DocumentTapeCells::~DocumentTapeCells() { document_.Unwatch(watch_); }

int DocumentTapeCells::Cols() const { return document_.TapeLength(); }

const std::string& DocumentTapeCells::Text(int col, int row) const
{
    if (row == 0)
        return numbers_[static_cast<size_t>(col)];
    // Without the unsigned cast, codes above 127 would give a wrong index where char is signed.
    return ByteTexts()[static_cast<unsigned char>(document_.Tape()[static_cast<size_t>(col)])];
}

void DocumentTapeCells::SetText(int col, int row, std::string text)
{
    // Only the first byte is written; the number row ignores edits.
    if (row == 1)
        document_.SetTapeSymbol(col, text.empty() ? '\0' : text.front());
}

void DocumentTapeCells::Heard(const DocumentChange& change)
{
    switch (change.What) {
    case DocumentChange::TapeCell: NotifyCell(change.A, 1); break;
    case DocumentChange::Alphabet:
        // Every code may have changed even where the cell's symbol did not.
        for (int c = 0; c < Cols(); ++c)
            NotifyCell(c, 1);
        break;
    default: break;
    }
}
