#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TapeAlphabet;

class Grid;
class MachineDocument;
struct StopMarks;

// The program table seen as a state diagram: a node per state, an arrow per
// pair of states that some command joins, and on each arrow the commands
// that take it, one line each. Texts are UTF-8, for the diagram's window.

struct DiagramNode {
    int32_t State = 0;     // Qn
    bool Missing = false;  // named by a command, but the table has no such column
    bool EndState = false; // Q0 without any command: where a program stops
    std::string Name;      // "Q3"

    friend bool operator==(const DiagramNode&, const DiagramNode&) = default;
};

struct DiagramLabel {
    int32_t Col = 0;  // the table cell that holds the command
    int32_t Row = 0;
    std::string Text;  // "0 → 1 >": symbol read → symbol written, move
    bool StopMark = false;

    friend bool operator==(const DiagramLabel&, const DiagramLabel&) = default;
};

struct DiagramEdge {
    int From = 0;  // indices into Nodes
    int To = 0;
    bool ToMissing = false;
    std::vector<DiagramLabel> Labels;  // in the order of the table's rows

    friend bool operator==(const DiagramEdge&, const DiagramEdge&) = default;
};

struct StateGraph {
    // The table's states in order, then the missing ones named by commands, ascending.
    std::vector<DiagramNode> Nodes;
    // In the order of their first command, column by column, row by row.
    std::vector<DiagramEdge> Edges;

    // The node of state Qn, or -1.
    int NodeOf(int32_t state) const;
    // The edge and the line of its label that stand for a table cell; false when the cell has no arrow.
    bool FindCell(int col, int row, int& edge, int& label) const;
    // Same nodes, same arrows with as many lines each: a layout of one fits the other.
    bool SameShape(const StateGraph& other) const;

    friend bool operator==(const StateGraph&, const StateGraph&) = default;
};

// Every cell that holds a command becomes a line on the arrow from its state
// to its next state; texts that are no command are left out.
StateGraph BuildStateGraph(const Grid& table, const StopMarks& marks, const TapeAlphabet& alphabet);
// The same of the machine's document.
StateGraph BuildStateGraph(const MachineDocument& document);

// The graph in Graphviz's DOT language, for the user's own tools.
std::string StateGraphDot(const StateGraph& graph);
