#pragma once

#include "CaseRunner.h"

#include <string>
#include <vector>

// How a machine's alphabet meets an exercise's. The exercise's alphabet is
// what inputs and answers are written in: a machine is checked when every
// symbol of it is one of the machine's, in any order, beside symbols of the
// machine's own (markers); an empty cell is empty to both, whatever
// character each names its blank with. Machines made in other tools come
// over «□ 0 1», «_ 0 1» or «□ 1 0», and a class mixes them.
struct AlphabetFit {
    // Why the machine is not checked (Russian), or empty.
    std::string Problem;
    // The exercise's symbols the machine lacks, in the exercise's order.
    std::vector<std::string> Lacking;
    // The alphabet the checked machine's tapes are written in: the
    // exercise's symbols first, in its order and so with its codes, then the
    // machine's own; an empty cell reads as it reads to the machine.
    TapeAlphabet Alphabet;
    // For each symbol of Alphabet, the machine's symbol that reads the same.
    std::vector<int32_t> Rows;

    bool Fits() const { return Problem.empty(); }
};

AlphabetFit FitAlphabet(const TapeAlphabet& exercise, const TapeAlphabet& machine);

// The machine's program over the fit's alphabet: the rows in its order and
// every command writing the same symbol as before. fit must fit.
CheckProgram FitProgram(const CheckProgram& program, const AlphabetFit& fit);

// A case's tape (codes of the exercise's alphabet, ' ' for an empty cell) in
// the codes of the machine's alphabet, '\0' for an empty cell: what a user
// would type of it onto the machine's own tape.
std::string TapeForMachine(const std::string& exerciseTape, const TapeAlphabet& exercise, const TapeAlphabet& machine);
