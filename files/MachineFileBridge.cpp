#include "MachineFileBridge.h"

#include "FileText.h"

#include "Command.h"
#include "MachineDocument.h"
#include "Messages.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// The file keeps the buttons Save, Restore, Clear, Show; the document Save,
// Restore, Show, Clear.
std::array<bool, 4> SwapLastTwo(const std::array<bool, 4>& b) { return {b[0], b[1], b[3], b[2]}; }

}  // namespace

namespace {

// Passes on the first kLoadCellMessages boxes and counts the rest by reason.
class LoadCellSink final : public MessageSink {
public:
    explicit LoadCellSink(MessageSink& sink) : sink_(sink) {}

    void Show(MessageId id, const MessageArgs& args) override
    {
        if (shown_ < kLoadCellMessages) {
            ++shown_;
            sink_.Show(id, args);
        } else {
            ++(id == MessageId::UndefinedState ? undefined_ : syntax_);
        }
    }

    // One box for all the cells that got none of their own.
    void ShowTheRest()
    {
        if (syntax_ + undefined_ == 0)
            return;
        // By reason: the cells with a syntax error, then those naming an undefined state.
        sink_.Show(MessageId::CellsEmptiedSilently, {syntax_, undefined_});
    }

private:
    MessageSink& sink_;
    int shown_ = 0;
    int syntax_ = 0;
    int undefined_ = 0;
};

}  // namespace

MachineFile CaptureMachineFile(const MachineDocument& document)
{
    MachineFile file;
    file.Alphabet = document.Alphabet();
    file.TaskText = document.Text(DocumentText::Task);
    file.CommentText = document.Text(DocumentText::Comment);
    const std::string& tape = document.Tape();
    for (int32_t c = 0; c < static_cast<int32_t>(tape.size()); ++c)
        if (tape[static_cast<size_t>(c)] != '\0') {
            file.MainTape.Symbols.push_back(tape[static_cast<size_t>(c)]);
            file.MainTape.Positions.push_back(c);
        }
    file.MainTape.Count = static_cast<int32_t>(file.MainTape.Symbols.size());
    file.Buffer.Symbols = document.Buffer().Symbols;
    file.Buffer.Positions = document.Buffer().Positions;
    file.Buffer.Count = static_cast<int32_t>(file.Buffer.Symbols.size());
    file.TapeButtons = SwapLastTwo(document.BufferButtons());
    file.HeadCell = document.StartCell();
    file.StopMarks = document.StopMarks();
    file.StateCount = document.StateCount();
    file.Cells.reserve(static_cast<size_t>(document.SymbolCount()) * static_cast<size_t>(file.StateCount));
    for (int32_t symbol = 0; symbol < document.SymbolCount(); ++symbol)
        for (int32_t state = 0; state < file.StateCount; ++state) {
            const auto& command = document.CommandAt(state, symbol);
            file.Cells.push_back(command ? CanonicalText(*command, document.Alphabet()) : std::string());
        }
    return file;
}

void LoadMachineDocument(const MachineFile& file, MachineDocument& document, MessageSink& sink)
{
    document.New();
    document.BeginLoad();
    document.SetAlphabet(file.Alphabet);
    document.SetText(DocumentText::Task, WithLineFeeds(file.TaskText));
    document.SetText(DocumentText::Comment, WithLineFeeds(file.CommentText));
    if (!IsValidSnapshot(file.MainTape))
        throw std::invalid_argument("tape snapshot breaks its rule");
    std::string tape(static_cast<size_t>(document.TapeLength()), '\0');
    for (int32_t i = 0; i < file.MainTape.Count; ++i)
        tape[static_cast<size_t>(file.MainTape.Positions[static_cast<size_t>(i)])] =
            file.MainTape.Symbols[static_cast<size_t>(i)];
    document.SetTape(tape);
    document.SetBuffer({true, file.Buffer.Symbols, file.Buffer.Positions});
    document.SetBufferButtons(SwapLastTwo(file.TapeButtons));
    document.SetStartCell(file.HeadCell);
    document.SetStopMarks(file.StopMarks);
    document.SetStateCount(MachineFile::ColumnsOf(file.StateCount));

    const int32_t states = document.StateCount();
    LoadCellSink cellSink(sink);
    for (int32_t symbol = 0; symbol < document.SymbolCount(); ++symbol)
        for (int32_t state = 0; state < states; ++state) {
            const size_t at = static_cast<size_t>(symbol) * static_cast<size_t>(states) + static_cast<size_t>(state);
            if (at >= file.Cells.size() || file.Cells[at].empty())
                continue;
            document.SetCellText(state, symbol, file.Cells[at]);
            document.CheckCell(state, symbol, cellSink);
        }
    cellSink.ShowTheRest();
    document.StartHistory();
}

namespace {

bool SameTape(const TapeSnapshot& a, const TapeSnapshot& b)
{
    return a.Count == b.Count && a.Symbols == b.Symbols && a.Positions == b.Positions;
}

// The marked cells, whatever slots hold them: a mark taken off and put back
// may land in another slot and marks the same cell.
std::vector<std::pair<int32_t, int32_t>> MarkedCells(const StopMarks& marks)
{
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (size_t i = 0; i < marks.Cols.size(); ++i)
        if (marks.Cols[i] != -1)
            cells.emplace_back(marks.Cols[i], marks.Rows[i]);
    std::sort(cells.begin(), cells.end());
    return cells;
}

}  // namespace

bool SameMachine(const MachineFile& a, const MachineFile& b)
{
    return a.TaskText == b.TaskText && a.CommentText == b.CommentText && SameTape(a.MainTape, b.MainTape)
           && SameTape(a.Buffer, b.Buffer) && a.HeadCell == b.HeadCell
           && MarkedCells(a.StopMarks) == MarkedCells(b.StopMarks) && a.StateCount == b.StateCount
           && a.Cells == b.Cells;
}
