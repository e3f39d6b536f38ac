#pragma once

#include "FileText.h"
#include "MachineDocument.h"
#include "MachineFile.h"
#include "MachineFileBridge.h"
#include "MachineState.h"
#include "MemoryGrid.h"
#include "ProgramTable.h"
#include "RecordingSink.h"
#include "TapeMemory.h"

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

    // The machine as the window saves it: the memos and buttons beside the
    // grids go into the document, and the document is written.
    MachineFile Capture()
    {
        MachineDocument& d = state.Document;
        d.SetText(DocumentText::Task, WithLineFeeds(task));
        d.SetText(DocumentText::Comment, WithLineFeeds(comments));
        // The file's order is save, restore, clear, show; the document's save, restore, show, clear.
        d.SetBufferButtons({buttons[0], buttons[1], buttons[3], buttons[2]});
        return CaptureMachineFile(d);
    }
    std::string Save() { return WriteMachineFile(Capture()); }

    // Reads and loads into the document as the window does, then shows it:
    // the memos (with CR LF, as a memo's text is written), the buttons, the
    // memory window's tape, the tape at the head. False when the file is rejected.
    bool Load(const std::string& bytes)
    {
        auto reading = ReadMachineFile(bytes);
        if (!reading.File)
            return false;
        New();
        LoadMachineDocument(*reading.File, state.Document, sink);
        const MachineFile loaded = CaptureMachineFile(state.Document);
        task = WithCrLf(state.Document.Text(DocumentText::Task));
        comments = WithCrLf(state.Document.Text(DocumentText::Comment));
        buttons = loaded.TapeButtons;
        ShowBufferOnMemoryTape(state.Document, memoryTape);
        MeasureTape(state.Document, state.MainTape);
        ScrollTapeToHead(tape, state.HeadCell());
        return true;
    }

    static std::string WithCrLf(const std::string& text)
    {
        std::string out;
        for (const char c : text)
            out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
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
