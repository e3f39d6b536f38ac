#include "StateTikz.h"

#include "MachineDocument.h"
#include "PaperTables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace {

// A label as pdflatex prints it: the diagram's own signs, its arrow and the
// blank it writes, as LaTeX commands, the rest as LatexSymbolText writes it.
std::string Escaped(const std::string& text, std::string_view blank)
{
    static const std::pair<std::string, std::string> kSigns[] = {{"\u2192", "$\\rightarrow$"},
                                                                 {"\u2423", "\\textvisiblespace{}"}};
    std::string out;
    size_t from = 0;
    for (size_t i = 0; i < text.size(); ++i)
        for (const auto& [utf8, latex] : kSigns)
            if (text.compare(i, utf8.size(), utf8) == 0) {
                out += LatexSymbolText(text.substr(from, i - from), blank) + latex;
                i += utf8.size() - 1;
                from = i + 1;
                break;
            }
    return out + LatexSymbolText(text.substr(from), blank);
}

std::string Cm(double points)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", points / 28.3465);
    return text;
}

std::string NodeId(const DiagramNode& node) { return "q" + std::to_string(node.State); }

std::string NodeLabel(const DiagramNode& node) { return "$Q_{" + std::to_string(node.State) + "}$"; }

}  // namespace

std::string StateGraphTikz(const StateGraph& graph, const StateLayout& layout, std::string_view blank)
{
    std::string t = "% \\usepackage{tikz}\n% \\usetikzlibrary{automata,arrows.meta}\n"
                    "% Wider than the page: \\resizebox{\\linewidth}{!}{...} around the picture.\n";
    t += "\\begin{tikzpicture}[>={Stealth[round]}, shorten >=1pt, auto, initial text={},\n"
         "    every state/.style={minimum size=9mm}]\n";
    for (size_t i = 0; i < graph.Nodes.size(); ++i) {
        const DiagramNode& n = graph.Nodes[i];
        std::string style = "state";
        if (n.State == 1)
            style += ", initial";
        if (n.EndState)
            style += ", accepting";
        if (n.Missing)
            style += ", dashed, draw=red, text=red";
        const DiagramPoint p = i < layout.Nodes.size() ? layout.Nodes[i].Center : DiagramPoint{};
        t += "  \\node[" + style + "] (" + NodeId(n) + ") at (" + Cm(p.X) + ", " + Cm(-p.Y) + ") {" + NodeLabel(n) +
             "};\n";
    }
    std::set<std::pair<int, int>> pairs;
    for (const DiagramEdge& e : graph.Edges)
        pairs.insert({e.From, e.To});
    t += "  \\path[->]\n";
    for (const DiagramEdge& e : graph.Edges) {
        std::string label;
        for (const DiagramLabel& line : e.Labels)
            label += (label.empty() ? "" : "\\\\") + std::string("\\texttt{") + Escaped(line.Text, blank) + "}" +
                     (line.StopMark ? " $\\bullet$" : "");
        std::string how;
        if (e.From == e.To)
            how = "loop above";
        else if (pairs.count({e.To, e.From}))
            how = "bend left=20";
        if (e.ToMissing)
            how += std::string(how.empty() ? "" : ", ") + "red";
        t += "    (" + NodeId(graph.Nodes[static_cast<size_t>(e.From)]) + ") edge" + (how.empty() ? "" : "[" + how + "]") +
             " node[align=center, font=\\footnotesize] {" + label + "} (" + NodeId(graph.Nodes[static_cast<size_t>(e.To)]) + ")\n";
    }
    t += "  ;\n\\end{tikzpicture}\n";
    return LatexSymbolMacro(t) + t;
}

std::string DocumentTikz(const MachineDocument& document)
{
    const StateGraph graph = BuildStateGraph(document);
    LayoutRequest request;
    request.Graph = graph;
    // A state of 9 mm; a line of \footnotesize typewriter about 5 pt a character.
    request.NodeSizes.assign(graph.Nodes.size(), DiagramSize{26, 26});
    for (const DiagramEdge& e : graph.Edges) {
        size_t longest = 0;
        for (const DiagramLabel& line : e.Labels)
            longest = std::max(longest, line.Text.size());
        request.LabelSizes.push_back({5.5 * static_cast<double>(longest), 10.0 * static_cast<double>(e.Labels.size())});
    }
    StateLayout layout = LayoutStateGraph(request);
    if (!layout.Ok() || layout.Nodes.size() != graph.Nodes.size()) {
        layout.Nodes.clear();
        const double n = static_cast<double>(std::max<size_t>(graph.Nodes.size(), 1));
        const double radius = 40.0 * n / M_PI + 40.0;
        for (size_t i = 0; i < graph.Nodes.size(); ++i) {
            const double a = 2 * M_PI * static_cast<double>(i) / n;
            layout.Nodes.push_back({{radius * std::cos(a), radius * std::sin(a)}, {26, 26}});
        }
    }
    const TapeAlphabet& alphabet = document.Alphabet();
    return StateGraphTikz(graph, layout, alphabet.HasBlank() ? alphabet.Text(alphabet.Blank()) : std::string());
}
