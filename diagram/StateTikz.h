#pragma once

#include "StateGraph.h"
#include "StateLayout.h"

#include <string>
#include <string_view>

class MachineDocument;

// The state diagram as TikZ for a paper: a `tikzpicture` of the `automata`
// library, the states where the layout put them, Q1 initial, a state where
// the program stops accepting, each arrow with its commands. Needs
// \usepackage{tikz} and \usetikzlibrary{automata,arrows.meta}; the first
// lines of the text say so. The machine's blank (its text, when it has one)
// is written as a visible space, symbols beyond ASCII as pdflatex compiles them.
std::string StateGraphTikz(const StateGraph& graph, const StateLayout& layout, std::string_view blank = {});

// The same of a document, laid out here with sizes a LaTeX page gives; a
// program too large to lay out is put on a circle.
std::string DocumentTikz(const MachineDocument& document);
