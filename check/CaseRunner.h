#pragma once

#include "TapeAlphabet.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class MachineDocument;
struct MachineFile;

// A machine as the checker runs it: its program and nothing of the window.
struct CheckProgram {
    // State columns Q0..Q(StateCount-1).
    int32_t StateCount = 1;
    // The cells row by row, as a machine file holds them: the first symbol
    // for every state, then the next. Canonical command texts in the
    // alphabet, or empty.
    std::vector<std::string> Cells;
    ::TapeAlphabet Alphabet;
    // The machine's own start cell, 0-based; a case that names none starts here.
    int32_t HeadCell = 9;
};

// The program a file gives once loaded into the window: a cell that loading
// would reject (bad text, a state without a column) is empty.
CheckProgram ProgramOfFile(const MachineFile& file);
// The program of a machine's document as a run reads it: commands naming a
// state without a column stay, as they do in the table.
CheckProgram ProgramOfDocument(const MachineDocument& document);

// How a run ended.
enum class Ending {
    Halt,       // a cell without a command (the window's "Программа выполнена")
    TapeEnd,    // the head would leave the tape
    Loop,       // a whole configuration repeats
    StepLimit,  // the limit was reached before any other ending
};

// One run: the whole tape (kTapeLength symbol codes of the machine's
// alphabet, a blank for an empty cell), the start cell and the most steps to
// make.
struct RunRequest {
    std::string Tape;
    int32_t Start = 9;
    int64_t StepLimit = 10000000;
    // When set, the run may stop early, and its outcome then means nothing.
    const std::atomic<bool>* Cancel = nullptr;
};

struct RunOutcome {
    Ending End = Ending::Halt;
    // Counted as the window counts: the first step applies nothing, the
    // visit of a cell without a command counts.
    int64_t Steps = 0;
    int32_t Head = 0;
    int32_t State = 1;  // the state number of the last cell shown
    std::string Tape;   // kTapeLength characters, a blank for an empty cell
    int64_t LoopStart = 0;
    int64_t LoopPeriod = 0;
};

// Runs one machine on any number of inputs. One runner belongs to one thread.
class CaseRunner {
public:
    explicit CaseRunner(TapeAlphabet alphabet) : alphabet_(std::move(alphabet)) {}
    virtual ~CaseRunner() = default;
    virtual RunOutcome Run(const RunRequest& request) = 0;
    // The alphabet whose codes its tapes hold.
    const TapeAlphabet& Alphabet() const { return alphabet_; }

private:
    TapeAlphabet alphabet_;
};

// The compiled engine: loops are proved and end the run.
std::unique_ptr<CaseRunner> MakeCaseRunner(const CheckProgram& program);
// The window's step engine on a document of its own: the same runs, slowly, and
// a machine that never stops ends at the step limit. Tests hold the compiled
// runner to it.
std::unique_ptr<CaseRunner> MakeStepEngineRunner(const CheckProgram& program);

// A tape of kTapeLength empty cells.
std::string EmptyTape();
