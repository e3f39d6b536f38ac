#include "StateGraph.h"

#include "Command.h"
#include "Grid.h"
#include "MachineDocument.h"
#include "MachineState.h"
#include "ProgramTable.h"
#include "ProgramValues.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace {

constexpr const char* kArrow = "\u2192";  // →
constexpr const char* kBlank = "\u2423";  // ␣, the move-only form's blank

// A character of the table as UTF-8: the alphabet and the moves are ASCII;
// anything else a file may hold is shown from its Latin-1 value rather than
// as a broken byte.
std::string Utf8Char(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80)
        return std::string(1, c);
    return {static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F))};
}

std::string LabelText(const std::string& read, const Command& command, const TapeAlphabet& alphabet)
{
    const int32_t written = command.Symbol == ' ' ? -1 : alphabet.IndexOfCode(command.Symbol);
    std::string text = read;
    text += ' ';
    text += kArrow;
    text += ' ';
    text += command.Symbol == ' ' ? std::string(kBlank) : written >= 0 ? alphabet.Text(written) : Utf8Char(command.Symbol);
    text += ' ';
    text += command.Move;
    return text;
}

std::string DotEscaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

std::string DotQuoted(const std::string& text) { return '"' + DotEscaped(text) + '"'; }

}  // namespace

int StateGraph::NodeOf(int32_t state) const
{
    for (size_t i = 0; i < Nodes.size(); ++i)
        if (Nodes[i].State == state)
            return static_cast<int>(i);
    return -1;
}

bool StateGraph::FindCell(int col, int row, int& edge, int& label) const
{
    for (size_t e = 0; e < Edges.size(); ++e)
        for (size_t l = 0; l < Edges[e].Labels.size(); ++l)
            if (Edges[e].Labels[l].Col == col && Edges[e].Labels[l].Row == row) {
                edge = static_cast<int>(e);
                label = static_cast<int>(l);
                return true;
            }
    return false;
}

bool StateGraph::SameShape(const StateGraph& other) const
{
    if (Nodes.size() != other.Nodes.size() || Edges.size() != other.Edges.size())
        return false;
    for (size_t i = 0; i < Nodes.size(); ++i)
        if (Nodes[i].State != other.Nodes[i].State || Nodes[i].Missing != other.Nodes[i].Missing ||
            Nodes[i].EndState != other.Nodes[i].EndState)
            return false;
    for (size_t i = 0; i < Edges.size(); ++i)
        if (Edges[i].From != other.Edges[i].From || Edges[i].To != other.Edges[i].To ||
            Edges[i].Labels.size() != other.Edges[i].Labels.size())
            return false;
    return true;
}

namespace {

// The graph of a table read cell by cell: command(col, row) and the symbol
// of each row, so that the grid and the document give the same graph.
template <typename CommandAt, typename SymbolOf>
StateGraph BuildGraph(int32_t states, int rows, const CommandAt& commandAt, const SymbolOf& symbolOf,
                      const StopMarks& marks, const TapeAlphabet& alphabet)
{
    StateGraph graph;

    struct Found {
        int32_t from;
        int32_t to;
        DiagramLabel label;
    };
    std::vector<Found> found;
    std::set<int32_t> missing;
    bool q0HasCommands = false;
    for (int col = 1; col <= states; ++col)
        for (int row = 1; row < rows; ++row) {
            const std::optional<Command> command = commandAt(col, row);
            if (!command)
                continue;
            if (col == 1)
                q0HasCommands = true;
            if (command->NextState >= states)
                missing.insert(command->NextState);
            DiagramLabel label{col, row, LabelText(symbolOf(row), *command, alphabet), marks.Find(col, row) >= 0};
            found.push_back({col - 1, command->NextState, std::move(label)});
        }

    graph.Nodes.reserve(static_cast<size_t>(states) + missing.size());
    for (int32_t s = 0; s < states; ++s)
        graph.Nodes.push_back({s, false, s == 0 && !q0HasCommands, "Q" + std::to_string(s)});
    for (int32_t s : missing)
        graph.Nodes.push_back({s, true, false, "Q" + std::to_string(s)});

    // The missing states follow the table's, ascending, so a node's index is
    // its state up to the first missing one.
    auto nodeOf = [&](int32_t state) {
        if (state < states)
            return static_cast<int>(state);
        return states + static_cast<int>(std::distance(missing.begin(), missing.find(state)));
    };
    std::map<std::pair<int, int>, size_t> edgeOf;
    for (Found& f : found) {
        const int from = nodeOf(f.from);
        const int to = nodeOf(f.to);
        auto [at, added] = edgeOf.try_emplace({from, to}, graph.Edges.size());
        if (added)
            graph.Edges.push_back({from, to, f.to >= states, {}});
        graph.Edges[at->second].Labels.push_back(std::move(f.label));
    }
    // Column by column the cells of one state come in row order, so each
    // arrow's lines are in row order already.
    return graph;
}

}  // namespace

StateGraph BuildStateGraph(const Grid& table, const StopMarks& marks, const TapeAlphabet& alphabet)
{
    return BuildGraph(
        StateColumnCount(table), table.RowCount(), [&](int col, int row) { return ReadCommandCell(table, col, row, alphabet); },
        [&](int row) -> const std::string& { return table.Cell(0, row); }, marks, alphabet);
}

StateGraph BuildStateGraph(const MachineDocument& document)
{
    std::vector<std::string> symbols(1);
    for (const std::string& s : document.Alphabet().Symbols())
        symbols.push_back(s);
    return BuildGraph(
        document.StateCount(), document.SymbolCount() + 1,
        [&](int col, int row) { return document.CommandAt(col - 1, row - 1); },
        [&](int row) -> const std::string& { return symbols[static_cast<size_t>(row)]; }, document.StopMarks(),
        document.Alphabet());
}

std::string StateGraphDot(const StateGraph& graph)
{
    std::string dot = "digraph \"states\" {\n  rankdir=LR;\n  node [shape=circle];\n";
    for (const DiagramNode& node : graph.Nodes) {
        dot += "  " + DotQuoted(node.Name);
        if (node.Missing)
            dot += " [style=dashed, color=red, fontcolor=red]";
        else if (node.EndState)
            dot += " [shape=doublecircle]";
        dot += ";\n";
    }
    for (const DiagramEdge& edge : graph.Edges) {
        // DOT's own line break between the commands, after escaping.
        std::string label;
        for (const DiagramLabel& line : edge.Labels) {
            if (!label.empty())
                label += "\\n";
            label += DotEscaped(line.Text);
            if (line.StopMark)
                label += " \u25CF";  // ● the stop mark
        }
        dot += "  " + DotQuoted(graph.Nodes[static_cast<size_t>(edge.From)].Name) + " -> " +
               DotQuoted(graph.Nodes[static_cast<size_t>(edge.To)].Name) + " [label=\"" + label + '"';
        if (edge.ToMissing)
            dot += ", color=red, fontcolor=red";
        dot += "];\n";
    }
    return dot + "}\n";
}
