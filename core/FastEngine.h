#pragma once

#include "Command.h"
#include "ProgramValues.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Grid;
class MachineDocument;
struct StopMarks;

// The machine apart from the grids: a compiled program, a configuration and
// the step rule, run at full speed with exact loop detection. It carries out
// the same steps as the step engine, counted the same way and ending the same
// way: the first step of a run applies nothing; the visit of a cell without a
// command counts; the tape's end leaves the symbol written and the head where
// it was; a stop mark suspends after its cell's command has been read.
//
// Symbols are given by their index in the alphabet (0 for "0", 1 for "1"),
// which is the table row minus one; states by their number n (Qn), which is
// the table column minus one.

// A step limit that holds no caller for long: a few seconds of the engine on
// one core, where an exercise's machine needs thousands or millions of steps.
constexpr int64_t kDefaultStepLimit = 1'000'000'000;

// The program: for every (state, symbol) at most one command and a stop-mark
// flag, compiled into a dense table for the run.
class Program {
public:
    // stateCount states Q0..Q(stateCount-1), none with a command. The alphabet
    // has 1 to 250 symbols, none of them a blank or '\0'. Throws
    // std::invalid_argument otherwise, or for a negative or huge state count.
    // `blank` is the index of the symbol that stands for an empty cell: an
    // empty cell reads as it and writing it empties the cell. Without one
    // (-1) an empty cell reads as symbol 0. By default the symbols of a new
    // machine.
    explicit Program(int32_t stateCount, std::string_view alphabet = "01", int32_t blank = -1);
    // Over the codes of an alphabet, with its blank.
    Program(int32_t stateCount, const TapeAlphabet& alphabet);

    int32_t StateCount() const { return stateCount_; }
    // The symbols' codes, in order.
    const std::string& Alphabet() const { return alphabet_; }
    int32_t Blank() const { return blank_; }
    // The symbol an empty cell reads as.
    int32_t EmptySymbol() const { return empty_; }
    // What a tape cell holds after a command wrote `symbol`: '\0' for a
    // blank and for the blank symbol.
    char Written(char symbol) const { return symbol == ' ' || (blank_ >= 0 && symbol == blankCode_) ? '\0' : symbol; }

    // A command writes a blank or an alphabet symbol and moves '<', '>' or
    // '!'; its next state may lie beyond the program (the run then ends there,
    // as the window's does). Throws std::invalid_argument for anything else
    // and std::out_of_range for a state or symbol outside the program.
    void SetCommand(int32_t state, int32_t symbol, const Command& command);
    void ClearCommand(int32_t state, int32_t symbol);
    std::optional<Command> CommandAt(int32_t state, int32_t symbol) const;
    void SetStopMark(int32_t state, int32_t symbol, bool marked = true);
    bool StopMarkAt(int32_t state, int32_t symbol) const;

    // The symbol index a tape character reads as: an empty cell ('\0') or a
    // blank as EmptySymbol(), an alphabet symbol as its index, anything else -1.
    int32_t SymbolOf(char tapeChar) const;

    // The heap memory the compiled program holds.
    size_t MemoryBytes() const;

private:
    template <class Hook>
    friend class FastLoop;

    enum Kind : uint8_t { Go, NoCommand, Marked, Other, Missing };
    // One (state, tape code) pair; eight bytes, so the hot table stays small.
    struct Entry {
        uint32_t Next = 0;  // the next state's first entry; the missing block when it has none
        int8_t Move = 0;
        uint8_t Write = 0;  // the tape code written
        uint8_t Kind = NoCommand;
        uint8_t Unused = 0;
    };

    size_t EntryIndex(int32_t state, int32_t symbol) const;
    void Check(int32_t state, int32_t symbol) const;
    void Recompile(int32_t state, int32_t symbol);

    int32_t stateCount_;
    std::string alphabet_;
    int32_t blank_ = -1;
    int32_t empty_ = 0;
    char blankCode_ = '\0';
    uint32_t stride_;   // entries per state: tape codes 0 (empty), 1..A (symbols), A+1 (anything else)
    uint32_t missing_;  // the first entry of the block standing for every state beyond the program
    std::array<uint8_t, 256> codeOf_{};
    std::vector<Entry> entries_;
    std::vector<Command> commands_;  // (state, symbol) row-major, as written
    std::vector<bool> present_;
    std::vector<bool> marked_;
};

// A program from the program table (column n + 1 is Qn, row i + 1 the symbol
// i) and its stop marks, reading each cell as the step engine does: a text
// that is no command is a cell without one.
Program CompileProgram(const Grid& table, const StopMarks& marks, const TapeAlphabet& alphabet);
Program CompileProgram(const Grid& table, const StopMarks& marks, std::string_view alphabet);
// A program from the machine's document: its commands as they stand, its stop marks.
Program CompileProgram(const MachineDocument& document);
// The tape of the document.
std::array<char, kTapeLength> TapeOfDocument(const MachineDocument& document);
// A program from cell texts laid out as a machine file holds them: row by row,
// stateColumns texts for symbol 0, then for symbol 1, and so on.
Program CompileProgram(const std::vector<std::string>& cells, int32_t stateColumns, const StopMarks& marks,
                       const TapeAlphabet& alphabet);
Program CompileProgram(const std::vector<std::string>& cells, int32_t stateColumns, const StopMarks& marks,
                       std::string_view alphabet);

// The machine between two steps, as a suspended run leaves it.
struct Configuration {
    std::array<char, kTapeLength> Tape{};  // '\0' is an empty cell
    int32_t Head = kStartHeadCell;
    int32_t State = 1;                      // a run starts in Q1
    // The command read at the last step and not yet carried out; none before
    // the first step of a run and after its end.
    std::optional<Command> Pending;
    int64_t StepCount = 0;
    // The table cell shown last (the one of the pending command, or where the
    // run ended); state -1 before the first step.
    int32_t CellState = -1;
    int32_t CellSymbol = -1;

    friend bool operator==(const Configuration&, const Configuration&) = default;
};

// A configuration at the start of a run: the symbols of `tape` written from
// cell firstCell on (a blank or '\0' leaves its cell empty; what would fall
// off the tape is dropped), the head on cell head, state Q1.
Configuration StartConfiguration(std::string_view tape, int32_t head = kStartHeadCell, int32_t firstCell = 0);
// The tape of a tape grid (row 1, first character of each cell).
std::array<char, kTapeLength> TapeOfGrid(const Grid& tape);

enum class RunEnding {
    Running,        // StepMachine and ResumableRun::RunFor only: the run goes on
    NoCommand,      // the cell (state, symbol) holds no command: the program is done
    TapeEnd,        // the head would leave the tape; the symbol is written
    ForeignSymbol,  // the head reads a character outside the alphabet
    MissingState,   // the machine entered a state beyond the program
    StopMark,       // the cell just read carries a stop mark
    Loop,           // the configuration repeats: the machine never stops
    StepLimit,      // the steps asked for are done
    Cancelled,      // the caller asked to stop
};
// The ending's name in the code: "NoCommand", "TapeEnd", ...
const char* RunEndingName(RunEnding e);
// The first four close the run; after the others it can go on.
inline bool EndsRun(RunEnding e)
{
    return e == RunEnding::NoCommand || e == RunEnding::TapeEnd || e == RunEnding::ForeignSymbol
           || e == RunEnding::MissingState;
}

// One step of the rule: carries out the pending command, counts the step,
// reads the cell under the head and takes its command as pending.
RunEnding StepMachine(const Program& program, Configuration& config);

struct RunOptions {
    // Steps this call may make; below 1 counts as 1.
    int64_t MaxSteps = kDefaultStepLimit;
    bool DetectLoops = true;
    // Looked at every 65,536 steps (well under a millisecond): the run then
    // suspends as after any step.
    const std::atomic<bool>* Cancel = nullptr;
    // The configuration's step count, stored as often as Cancel is read.
    std::atomic<int64_t>* Progress = nullptr;
    // An earlier configuration of the same run, between two steps of this
    // program, from which the run came here by the program's steps: a loop's
    // start is then looked for from there. Ignored when it is no such
    // configuration.
    const Configuration* LoopOrigin = nullptr;
};

struct RunResult {
    RunEnding Ending = RunEnding::Cancelled;
    int64_t Steps = 0;  // counted by this call (meeting the tape's end is no step)
    // For a loop: from the end of step LoopStart on, the whole configuration
    // (state, head, every tape cell) recurs every LoopPeriod steps. LoopStart
    // is the earliest such step since this call began, or since the step that
    // left the configuration given when its pending command is the
    // program's own for the cell read (a run suspended between two steps),
    // or since RunOptions::LoopOrigin.
    int64_t LoopStart = 0;
    int64_t LoopPeriod = 0;
};

// Runs steps until the run ends or suspends. At every end the configuration
// is the one the step engine would show: after a suspension the pending
// command is carried out first when the run goes on. A loop is reported only
// when a configuration has been seen to repeat, compared cell by cell, and the
// configuration is then the one at the detection.
RunResult RunMachine(const Program& program, Configuration& config, const RunOptions& options = {});
