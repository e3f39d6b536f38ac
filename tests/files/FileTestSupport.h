#pragma once

#include "MachineFile.h"
#include "MachineFileBridge.h"
#include "MachineState.h"
#include "MemoryGrid.h"
#include "RecordingSink.h"

#include <iconv.h>

#include <stdexcept>
#include <string>
#include <vector>

// Windows-1251 bytes of a UTF-8 literal, so tests read in Russian.
inline std::string Cp1251(const std::string& utf8)
{
    iconv_t cd = iconv_open("CP1251", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("no CP1251 converter");
    std::string in = utf8;
    std::string out(in.size(), '\0');
    char* src = in.data();
    char* dst = out.data();
    size_t srcLeft = in.size();
    size_t dstLeft = out.size();
    const size_t done = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1))
        throw std::runtime_error("not encodable in CP1251");
    out.resize(out.size() - dstLeft);
    return out;
}

// A headless machine as the main window holds it: its document with grids
// that show it, and the memos and buffer buttons of the window beside it.
struct TestMachine {
    TestMachine()
    {
        tape.ShowCells(state.TapeCells);
        table.ShowCells(state.TableCells);
        state.MainTape = BindTape(tape);
        memoryTape = BindTape(memoryGrid);
        New();
    }

    void New()
    {
        NewMachine(state, tape, table);
        task = "Условия задачи:";
        comments = "Комментарии:";
        buttons = {};
    }

    void Type(int cell, char symbol)
    {
        tape.SetCol(cell);
        TapeKey(state.MainTape, symbol, state.Document.Alphabet());
    }

    std::string Save() const { return WriteMachineFile(CaptureMachineFile(state, table, task, comments, buttons)); }

    MachineWindowParts Parts()
    {
        MachineWindowParts parts;
        parts.NewMachine = [this] { New(); };
        parts.SetTaskText = [this](const std::string& text) { task = text; };
        parts.SetCommentText = [this](const std::string& text) { comments = text; };
        parts.MemoryTape = &memoryTape;
        parts.SetTapeButtons = [this](const std::array<bool, 4>& states) { buttons = states; };
        return parts;
    }

    // Reads and applies; false when the file is rejected.
    bool Load(const std::string& bytes)
    {
        auto reading = ReadMachineFile(bytes);
        if (!reading.File)
            return false;
        ApplyMachineFile(*reading.File, state, tape, table, sink, Parts());
        return true;
    }

    MachineState state;
    MemoryGrid tape{1, 2, 0, 1};
    MemoryGrid table{2, 2, 1, 1};
    // The memory window's own tape.
    MemoryGrid memoryGrid{1, 2, 0, 1};
    TapeView memoryTape;
    std::string task;
    std::string comments;
    std::array<bool, 4> buttons{};
    RecordingSink sink;
};

inline std::string Repeat(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}
