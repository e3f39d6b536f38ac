#pragma once

#include "MachineState.h"
#include "Tape.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The most state columns a file may ask for. A real exercise has tens of
// states; the limit keeps a hand-edited count from building a table the
// window cannot show in reasonable time or memory (100,000 states are about
// 300,000 cells, a few megabytes).
constexpr int32_t kMaxFileStates = 100000;

// No machine file comes near this; a bigger one is not read into memory.
constexpr int64_t kMaxMachineFileBytes = 64 * 1024 * 1024;

// One machine as a file holds it, fields 1 to 19 in file order. Texts are
// UTF-8 (the first revision's Windows-1251 is read into it and written from
// it); tape symbols are the alphabet's codes (TapeAlphabet).
//
// A machine over "0" and "1" without a blank is written as the first
// revision ("Vexmor 01"), byte for byte as it always was. Any other alphabet
// makes the second ("Vexmor 02"): after the signature the number of symbols,
// each symbol as a word and the blank's index (-1 for none), then every field
// of the first revision in the same order, its texts in UTF-8 (a memo's
// length counts bytes), the tapes' symbols and the program cells in the
// alphabet's characters, one row of cells per symbol.
struct MachineFile {
    TapeAlphabet Alphabet;
    // The memo texts with their line breaks as CR LF. Read from a file, every
    // line is followed by CR LF, as the memo holds it after loading.
    std::string TaskText;
    std::string CommentText;
    TapeSnapshot MainTape;
    TapeSnapshot Buffer;
    // Enabled states of TBSaveLenta, TBRestoreLenta, TBClearLenta and
    // TBShowLenta, in this order (the file's order).
    std::array<bool, 4> TapeButtons{};
    int32_t HeadCell = kStartHeadCell;
    ::StopMarks StopMarks = FreeMarks();
    // The state count as the file gives it; below 1 the table keeps Q0 alone.
    int32_t StateCount = 1;
    // The program cells row by row (symbol "0" for every state column, then
    // symbol "1"), ColumnsOf(StateCount) per row. An empty text is a cell
    // without a command; otherwise the text is the cell's command as written.
    std::vector<std::string> Cells;

    // State columns the table gets for a state count.
    static int32_t ColumnsOf(int32_t stateCount) { return stateCount < 1 ? 1 : stateCount; }
    static ::StopMarks FreeMarks()
    {
        ::StopMarks marks;
        marks.FreeAll();
        return marks;
    }
};

// Why a file was rejected.
enum class ReadFailure {
    BadSignature,   // the first nine characters are not "Vexmor 01"
    DataEnded,      // the data ends inside a field
    BadNumber,      // no digits where a number stands, or beyond 32 bits
    NegativeCount,  // a memo length or tape count below 0
    CountTooLarge,  // a tape count above the tape length
    BadPositions,   // positions not strictly ascending within the tape
    ShortSymbols,   // a symbols word shorter than its count
    BadStartCell,   // a start cell outside the tape
    TooManyStates,  // a state count above kMaxFileStates
    BadAlphabet,    // an alphabet the machine does not take
    BadSymbol,      // a tape symbol of the second revision that is no symbol of its alphabet
};

struct MachineFileReading {
    std::optional<MachineFile> File;  // empty when the file is rejected
    ReadFailure Failure = ReadFailure::BadSignature;
    std::string Reason;  // what is wrong and where, for tests and logs
    int64_t Offset = 0;  // the byte of the file where the reading stopped
};

// Reads and checks a whole file. Everything it returns meets the rules of the
// machine: snapshots pass IsValidSnapshot, the start cell is on the tape, and
// Cells has Alphabet.Size() * ColumnsOf(StateCount) entries.
MachineFileReading ReadMachineFile(std::string_view bytes);

// The bytes of the file. Memo line breaks of any kind (CR LF, LF, CR) are
// written as CR LF, and a byte 0x1A, which would end the data on reading, is
// left out of the memo texts. A character of the texts that the first
// revision's Windows-1251 lacks is written there as '?'.
std::string WriteMachineFile(const MachineFile& file);

// The first character of the texts (UTF-8) that the file's revision cannot
// hold and WriteMachineFile writes as '?'; empty when every one goes in.
// Only the first revision, a machine over "0" and "1" without a blank, loses any.
std::string UnsavableCharacter(const MachineFile& file);

// A copy of a snapshot (snapshots themselves are move-only).
TapeSnapshot CopySnapshot(const TapeSnapshot& snapshot);

const char* FailureName(ReadFailure failure);
