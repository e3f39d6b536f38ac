#pragma once

// The machines the tests and the benchmarks share, each written out once.
// A command is given by its state's column (Q1 is 1) and its symbol's row in
// the program table (1 for "0", 2 for "1"); a table grid with a header column
// holds it at column State + 1.

#include <span>
#include <string>
#include <vector>

struct KnownCommand {
    int State;
    int Row;
    const char* Text;
};

using KnownMachine = std::span<const KnownCommand>;

// The busy beaver of three states (Q1..Q3; Q0 stops): six "1" in 14 steps
// from an empty tape.
inline constexpr KnownCommand kBusyBeaver3[] = {
    {1, 1, "1>2"}, {1, 2, "1>0"}, {2, 1, "0>3"}, {2, 2, "1>2"}, {3, 1, "1<3"}, {3, 2, "1<1"},
};

// A binary counter that never repeats a configuration: bits in pairs of
// cells (a marker 1, then the bit), growing to the left, the head going back
// to the lowest bit after each carry; about eight steps an increment. Needs
// four states (one column more than a new machine has) and room on the left
// (the head at cell 900, say).
inline constexpr KnownCommand kBinaryCounter[] = {
    {1, 2, "0<2"},  // carry: 1 becomes 0, on to the marker
    {1, 1, "1>3"},  // 0 becomes 1: back to the lowest bit
    {2, 2, "1<1"},  // over the marker to the next bit
    {2, 1, "1<1"},  // a new highest bit gets its marker
    {3, 2, "1>4"},
    {3, 1, "0<1"},  // past the lowest bit: step back onto it
    {4, 1, "0>3"},
    {4, 2, "1>3"},
};

// Back and forth between two neighbouring cells for ever, flipping their
// bits: the head's cell and the one on its right.
inline constexpr KnownCommand kTwoCellsFlipped[] = {
    {1, 1, "1>2"}, {1, 2, "0>2"}, {2, 1, "1<1"}, {2, 2, "0<1"},
};

// The commands as "q,row=text", as the tables of cases write them.
inline std::vector<std::string> CommandTexts(KnownMachine machine)
{
    std::vector<std::string> texts;
    for (const KnownCommand& c : machine)
        texts.push_back(std::to_string(c.State) + "," + std::to_string(c.Row) + "=" + c.Text);
    return texts;
}
