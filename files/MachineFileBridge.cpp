#include "MachineFileBridge.h"

#include "Command.h"
#include "Grid.h"
#include "MachineState.h"
#include "Messages.h"
#include "ProgramTable.h"
#include "ProgramValues.h"
#include "TapeMemory.h"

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
    for (int row = 1; row <= AlphabetSize; ++row)
        for (int col = 1; col <= cols; ++col) {
            const size_t at = static_cast<size_t>(row - 1) * static_cast<size_t>(cols) + static_cast<size_t>(col - 1);
            if (at >= file.Cells.size() || file.Cells[at].empty())
                continue;
            table.SetCell(col, row, file.Cells[at]);
            NormalizeCommandCell(table, col, row, state.StopMarks, sink);
        }

    if (window.UpdateStatusBar)
        window.UpdateStatusBar();
}
