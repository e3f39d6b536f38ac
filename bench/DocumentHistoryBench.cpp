// What the history costs: "Очистить таблицу" on full tables of 1,000,
// 10,000 and 100,000 states (two commands per state), the memory the
// history holds after one clear and after ten clears of a refilled table,
// beside the memory of the table itself; and the time of a clear with its
// commit, its undo and its redo, the best of several runs; and a full
// history of a thousand symbols typed on the tape.
#include "MachineDocument.h"
#include "ProgramValues.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void FillTable(MachineDocument& d)
{
    const int32_t states = d.StateCount();
    for (int32_t s = 0; s < states; ++s) {
        d.SetCellText(s, 0, "1>" + std::to_string((s + 1) % states));
        d.SetCellText(s, 1, s % 2 ? " <" + std::to_string((s * 7) % states) : "0!0");
    }
}

size_t TableBytes(const MachineDocument& d)
{
    size_t bytes = static_cast<size_t>(d.StateCount()) * static_cast<size_t>(d.SymbolCount()) * sizeof(ProgramCell);
    for (int32_t s = 0; s < d.StateCount(); ++s)
        for (int32_t y = 0; y < d.SymbolCount(); ++y)
            if (d.Cell(s, y).Text.capacity() > 15)
                bytes += d.Cell(s, y).Text.capacity();
    return bytes;
}

void Measure(int32_t states)
{
    MachineDocument d;
    d.BeginLoad();
    d.SetStateCount(states);
    FillTable(d);
    d.StartHistory();
    const size_t table = TableBytes(d);

    double clear = 1e9, undo = 1e9, redo = 1e9;
    for (int k = 0; k < 5; ++k) {
        auto t0 = std::chrono::steady_clock::now();
        d.ClearTable();
        d.Commit("очистка таблицы");
        auto t1 = std::chrono::steady_clock::now();
        d.Undo();
        auto t2 = std::chrono::steady_clock::now();
        d.Redo();
        auto t3 = std::chrono::steady_clock::now();
        d.Undo();
        clear = std::min(clear, Ms(t1 - t0));
        undo = std::min(undo, Ms(t2 - t1));
        redo = std::min(redo, Ms(t3 - t2));
    }
    d.StartHistory();
    d.ClearTable();
    d.Commit("очистка таблицы");
    const size_t one = d.History().Bytes();
    for (int k = 1; k < 10; ++k) {
        FillTable(d);
        d.Commit("вставка");
        d.ClearTable();
        d.Commit("очистка таблицы");
    }
    const size_t ten = d.History().Bytes();
    std::printf("%8d states  table %8.2f MiB  history after 1 clear %8.2f MiB, after 10 clears and refills %8.2f MiB"
                "  clear+commit %7.2f ms  undo %7.2f ms  redo %7.2f ms\n",
                states, table / 1048576.0, one / 1048576.0, ten / 1048576.0, clear, undo, redo);
}

}  // namespace

// A full history of small edits: a thousand symbols typed on the tape, each
// an action that keeps the one cell it changed.
void MeasureTyping()
{
    MachineDocument d;
    for (int i = 0; i < 1000; ++i) {
        d.SetTapeSymbol(i % kTapeLength, i % 2 ? '1' : '0');
        d.Commit("ввод на ленте");
    }
    std::printf("%zu symbols typed on the tape: history %.2f MiB\n", d.History().Count(),
                d.History().Bytes() / 1048576.0);
}

int main()
{
    for (int32_t states : {1000, 10000, 100000})
        Measure(states);
    MeasureTyping();
    return 0;
}
