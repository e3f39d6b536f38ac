#pragma once

#include "MachineDocument.h"
#include "MachineDocumentCells.h"
#include "ProgramValues.h"
#include "StopMarks.h"
#include "Tape.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

// The name of a machine that has no file yet.
inline const std::string kNoFileName = "БезИмени";

// The fields of the one machine of the main window: its document, and what
// a run keeps beside it.
struct MachineState {
    // With a document of its own (tests, headless tools), or over the
    // window's document.
    MachineState();
    explicit MachineState(MachineDocument& document);
    ~MachineState();
    MachineState(const MachineState&) = delete;
    MachineState& operator=(const MachineState&) = delete;

private:
    std::unique_ptr<MachineDocument> ownDocument_;

public:
    MachineDocument& Document;
    // The document's table and tape as the window's grids show them; made
    // before anything else watches the document.
    DocumentTableCells TableCells{Document};
    DocumentTapeCells TapeCells{Document};
    TapeView MainTape;
    TapeSnapshot PreRunTape;
    // The document's start cell, which the carriage takes during a run;
    // written through the document (SetStartCell).
    int32_t HeadCell() const { return Document.StartCell(); }
    int32_t NextHeadCell = 0;
    int32_t SavedHeadCell = 0;
    int32_t StateColumn = 0;
    int32_t SymbolRow = 0;
    int32_t NextStateColumn = 0;
    std::atomic<int32_t> SpeedLevel{1};  // written on the UI thread, read by the run worker
    // The document's stop marks, changed through its operations.
    const ::StopMarks& StopMarks() const { return Document.StopMarks(); }
    bool Running = false;
    std::atomic<bool> BreakRequested{false};
    int64_t StepCount = 0;  // 64 bits: a long run in the window passes 2^31 steps in days
    // The tape buffer's commands as the run found them: save, restore, show, clear.
    std::array<bool, 4> SavedTapeButtons{};
    std::string FileName;  // a path as the system spells it (UTF-8); empty while the machine has no file
};

// The machine's own part of New: stop marks, file name, run fields, start
// cell, alphabet, tape buffer, the empty tape and the default table Q0..Q3.
// The window adds its memos, caption, buttons and status bar around it.
void NewMachine(MachineState& state, Grid& tape, Grid& table);
