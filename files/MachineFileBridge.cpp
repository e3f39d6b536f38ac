#include "MachineFileBridge.h"

#include "Command.h"
#include "Grid.h"
#include "MachineState.h"
#include "Messages.h"
#include "ProgramTable.h"
#include "ProgramValues.h"
#include "TapeMemory.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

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

MachineFile CaptureMachineFile(const MachineState& state, const Grid& table, std::string taskText,
                               std::string commentText, const std::array<bool, 4>& tapeButtons)
{
    MachineFile file;
    file.TaskText = std::move(taskText);
    file.CommentText = std::move(commentText);
    CaptureTape(file.MainTape, state.MainTape);
    file.Buffer = CopySnapshot(TapeBuffer);
    file.TapeButtons = tapeButtons;
    file.HeadCell = state.HeadCell;
    file.StopMarks = state.StopMarks;
    file.StateCount = StateColumnCount(table);
    file.Cells.reserve(static_cast<size_t>(AlphabetSize) * static_cast<size_t>(file.StateCount));
    for (int row = 1; row <= AlphabetSize; ++row)
        for (int col = 1; col <= file.StateCount; ++col) {
            const auto command = ReadCommandCell(table, col, row);
            file.Cells.push_back(command ? CanonicalText(*command) : std::string());
        }
    return file;
}

void ApplyMachineFile(const MachineFile& file, MachineState& state, Grid& tape, Grid& table, MessageSink& sink,
                      const MachineWindowParts& window)
{
    if (window.NewMachine)
        window.NewMachine();
    else
        NewMachine(state, tape, table);

    if (window.SetTaskText)
        window.SetTaskText(file.TaskText);
    if (window.SetCommentText)
        window.SetCommentText(file.CommentText);

    RestoreTape(file.MainTape, state.MainTape);

    TapeBuffer = CopySnapshot(file.Buffer);
    BufferValid = true;
    if (window.MemoryTape)
        ShowBufferOnMemoryTape(*window.MemoryTape);
    if (window.UpdateBufferStatus)
        window.UpdateBufferStatus();

    if (window.SetTapeButtons)
        window.SetTapeButtons(file.TapeButtons);

    state.HeadCell = file.HeadCell;
    ScrollTapeToHead(tape, state.HeadCell);

    state.StopMarks = file.StopMarks;

    RemoveStateColumns(table, 3);
    AddStateColumns(table, MachineFile::ColumnsOf(file.StateCount) - 1);

    const int cols = StateColumnCount(table);
    LoadCellSink cellSink(sink);
    for (int row = 1; row <= AlphabetSize; ++row)
        for (int col = 1; col <= cols; ++col) {
            const size_t at = static_cast<size_t>(row - 1) * static_cast<size_t>(cols) + static_cast<size_t>(col - 1);
            if (at >= file.Cells.size() || file.Cells[at].empty())
                continue;
            table.SetCell(col, row, file.Cells[at]);
            NormalizeCommandCell(table, col, row, state.StopMarks, cellSink);
        }
    cellSink.ShowTheRest();

    if (window.UpdateStatusBar)
        window.UpdateStatusBar();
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
