#pragma once

// Copies in a class: machines that are the same up to the numbering of their
// states, and pairs that differ in only a few commands. Only the programs
// are read; nothing is run.

#include "CaseRunner.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A program in canonical form: its states numbered in the order a
// breadth-first walk from Q1 meets them, states the walk never meets left
// out; its symbols by what they mean, not by their row: the blank (an empty
// cell, whatever character a machine writes it with) first, then the others
// by their text, symbols that no state met reads or writes left out. Two
// machines that differ only in how their states are numbered, in the order
// of their symbols, in the blank's character, or in states and symbols no
// run can meet, get the same form.
struct CanonicalProgram {
    // The symbols read, in the order above: "" for the blank, else the
    // symbol's text. Without a blank an empty cell reads as EmptyReadsAs.
    std::vector<std::string> Symbols;
    std::string EmptyReadsAs;
    // Each symbol as this machine writes it, for reports.
    std::vector<std::string> Shown;
    // Symbols.size() cells per state, in the order of Symbols: "" for no
    // command, else the symbol written in brackets ("[]" for an empty cell),
    // the move and the canonical number of the next state ("[a]>2"; "-" for
    // a state the table has no column for).
    std::vector<std::string> Cells;
    // The machine's own number of each canonical state.
    std::vector<int32_t> Original;
    std::string Key;  // all of the above that counts, for grouping
};

CanonicalProgram CanonicalForm(const CheckProgram& program);

struct SimilarPair {
    size_t First = 0;  // indices into the machines
    size_t Second = 0;
    int Differ = 0;    // cells of the canonical forms that differ
    // The differing cells by the first machine's numbering and symbols: "Q3/a".
    std::vector<std::string> Cells;
};

struct Similarity {
    // Machines with the same canonical form, two or more to a group, each
    // group and its members in the order of the machines.
    std::vector<std::vector<size_t>> Groups;
    // Pairs of different forms that differ in at most kNearCells cells (and in
    // at most a quarter of the cells they have), fewest differences first.
    // A group stands in a pair by its first machine.
    std::vector<SimilarPair> Pairs;
};

// Cells two forms may differ in and still be told as near.
constexpr int kNearCells = 3;

// `programs[i]` is empty for a machine that could not be read; it is in no group.
Similarity FindSimilar(const std::vector<std::optional<CheckProgram>>& programs);

// The report of --similar, in Russian; names are the machines' file names.
std::string SimilarText(const Similarity& similarity, const std::vector<std::string>& names,
                        const std::vector<bool>& unreadable);
