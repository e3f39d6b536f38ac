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
// breadth-first walk from Q1 meets them (the symbol "0" before "1"), states
// the walk never meets left out. Two machines that differ only in how
// their states are numbered, or in states no run can reach, get the same form.
struct CanonicalProgram {
    // Two cells per state, "0" then "1": "" for no command, else the symbol,
    // the move and the canonical number of the next state ("1>2").
    std::vector<std::string> Cells;
    // The machine's own number of each canonical state.
    std::vector<int32_t> Original;
    std::string Key;  // the cells joined, for grouping
};

CanonicalProgram CanonicalForm(const CheckProgram& program);

struct SimilarPair {
    size_t First = 0;  // indices into the machines
    size_t Second = 0;
    int Differ = 0;    // cells of the canonical forms that differ
    // The differing cells by the first machine's numbering: "Q3/1".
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
