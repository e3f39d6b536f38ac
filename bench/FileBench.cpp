// Saving and loading machines of 1,000, 10,000 and 100,000 states with a full
// tape and a full buffer, headless: the record is built from the document and
// written (save), or read and loaded into a document that grids show, as the
// window's (load). Milliseconds per operation, the best of several runs.
#include "BenchTiming.h"
#include "MachineFile.h"
#include "MachineFileBridge.h"
#include "MachineState.h"
#include "MemoryGrid.h"
#include "Messages.h"
#include "MachineDocument.h"
#include "ProgramTable.h"
#include "TapeMemory.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

class CountingSink : public MessageSink {
public:
    void Show(MessageId, const MessageArgs&) override { ++shown; }
    int shown = 0;
};

// A machine's document with grids that show it, as the window's.
struct Machine {
    MachineState state;
    MemoryGrid tape{1, 2, 0, 1};
    MemoryGrid table{2, 2, 1, 1};
    MemoryGrid memory{1, 2, 0, 1};
    TapeView memoryTape;

    Machine()
    {
        tape.ShowCells(state.TapeCells);
        table.ShowCells(state.TableCells);
        state.MainTape = BindTape(tape);
        memoryTape = BindTape(memory);
        NewMachine(state, tape, table);
    }
};

void Fill(Machine& m, int states)
{
    for (int c = 0; c < TapeLength; ++c) {
        m.tape.SetCol(c);
        TapeKey(m.state.MainTape, c % 3 ? '1' : '0', m.state.Document.Alphabet());
    }
    TapeSnapshot buffer;
    CaptureTape(buffer, m.state.MainTape);
    m.state.Document.SetBuffer({true, buffer.Symbols, buffer.Positions});
    AddStateColumns(m.table, states - StateColumnCount(m.table));
    for (int col = 1; col <= states; ++col) {
        m.table.SetCell(col, 1, "1>" + std::to_string(col % states));
        m.table.SetCell(col, 2, col % 2 ? " <" + std::to_string((col * 7) % states) : "0!0");
    }
    StopMarks marks = m.state.StopMarks();
    for (int k = 0; k < kStopMarkSlots; ++k)
        marks.Toggle(k + 1, 1 + k % 2);
    m.state.Document.SetStopMarks(marks);
}

void Measure(int states)
{
    Machine source;
    Fill(source, states);
    const std::array<bool, 4> buttons{true, true, true, true};
    const std::string task(2000, 'x');
    const int runs = states >= 100000 ? 3 : 10;

    std::string bytes;
    MachineDocument& document = source.state.Document;
    document.SetText(DocumentText::Task, task);
    document.SetText(DocumentText::Comment, task);
    document.SetBufferButtons(buttons);
    const double capture = BestMs(runs, [&] { (void)CaptureMachineFile(document); });
    const double save = BestMs(runs, [&] { bytes = WriteMachineFile(CaptureMachineFile(document)); });
    const double read = BestMs(runs, [&] { (void)ReadMachineFile(bytes); });
    Machine target;
    CountingSink sink;
    const double load = BestMs(runs, [&] {
        auto reading = ReadMachineFile(bytes);
        LoadMachineDocument(*reading.File, target.state.Document, sink);
        ShowBufferOnMemoryTape(target.state.Document, target.memoryTape);
    });
    std::printf("%8d states  %8zu bytes  capture %8.2f ms  save %8.2f ms  read %8.2f ms  load %8.2f ms\n", states,
                bytes.size(), capture, save, read, load);
    if (sink.shown != 0 || target.table.ColCount() != states + 1)
        std::printf("  (unexpected: %d messages, %d columns)\n", sink.shown, target.table.ColCount());
}

}  // namespace

int main()
{
    std::printf("Machine files, headless (save = capture + write, load = read + load into the document), full tape and buffer:\n");
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    for (int states : {1000, 10000, 100000})
        Measure(states);
    return 0;
}
