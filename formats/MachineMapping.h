#pragma once

#include "Command.h"
#include "ForeignMachine.h"
#include "TapeAlphabet.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class MachineDocument;

// Another simulator's machine as one of ours, and ours as theirs.
//
// States are renumbered: the start state becomes Q1, the first state that
// ends a run Q0 (our programs stop in Q0 by habit), the others Q2, Q3, ...
// in the file's order. A state that ends a run (halt, accept, reject) is a
// state without commands, as every state whose commands are missing: the
// verdict of accept or reject is lost and named in the comments. The blank
// is our empty cell; the input goes on the tape from the start cell on.
//
// The alphabet: a machine over "1" and the blank (or a YAML blank of "0"),
// or over "0", "1" and a blank that reads as "0" in every state (as ours
// are written out), keeps the one of a new machine, "0" and "1" with an
// empty cell read as "0", so that it saves as every program reads it. Any
// other gets the file's symbols with a blank of its own, first: the file's
// blank where it is a printable character ("_", "B"), else "□" (or "_" when
// "□" is taken).

struct ImportedMachine {
    TapeAlphabet Alphabet;  // the symbols of the table's rows
    int32_t StateCount = 1;
    struct Cell {
        int32_t State;
        int32_t Symbol;
        ::Command Command;
    };
    std::vector<Cell> Commands;
    std::string Tape;  // a symbol's code per cell, '\0' for an empty one
    int32_t StartCell = 0;
    // The comments: where the machine came from, the states' new names and
    // what did not carry over. UTF-8, lines ended by '\n'.
    std::string Comment;
    // What the user is told on import, one line each (UTF-8).
    std::vector<std::string> Notes;
    // The new name of each foreign state, in the foreign machine's order.
    std::vector<std::pair<std::string, int32_t>> Names;
};

struct ImportMapping {
    std::optional<ImportedMachine> Machine;
    std::string Error;  // Russian, when the machine has no counterpart here
};

// The machine of ours a foreign one becomes; fileName and formatName go
// into the comments ("increment.jff", "JFLAP").
ImportMapping MapForeignMachine(const ForeignMachine& machine, const std::string& formatName,
                                const std::string& fileName);

// The imported machine as a new document: the table, the tape, the start
// cell, the texts (already in the document's encoding), and the document
// starts a new history.
void LoadImportedMachine(const ImportedMachine& machine, MachineDocument& document, const std::string& commentText,
                         const std::string& taskText = {});

// The machine of a document as another simulator's: states "Q0", "Q1", ...
// with Q1 the start, states without any command as halting ones, our blank
// as theirs, the tape from the start cell to its last written cell as the
// input. Without a blank every symbol is theirs too, and their blank reads as
// the first symbol does: a written "0" is no empty cell. Notes say what is
// lost (cells left of the start, stop marks, the texts).
ForeignMachine ForeignOfDocument(const MachineDocument& document);
// The notes on the texts (task statement, comments) that an export leaves
// out: every export, the other simulators' files and the tables and pictures
// for papers alike, writes only the machine.
std::vector<std::string> TextsLeftOut(const MachineDocument& document);
