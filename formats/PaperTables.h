#pragma once

#include <string>
#include <string_view>

class MachineDocument;

// The program table for a paper or an exam sheet, ready to paste: a column
// per state, a row per symbol, each cell the command in our notation.

// A LaTeX `tabular` (needs no package; the commands in \texttt, the blank a
// visible space, symbols beyond ASCII as LatexSymbolText writes them).
std::string ProgramTableLatex(const MachineDocument& document);
// A Markdown (GitHub) table.
std::string ProgramTableMarkdown(const MachineDocument& document);

// A text as LaTeX typesets it literally in any font encoding.
std::string LatexEscaped(const std::string& text);

// A text of symbols as pdflatex compiles it with no package: ASCII escaped,
// each character that is the blank (when given) a visible space, a Greek
// letter or a sign of LaTeX's math fonts in math, any other character beyond
// ASCII as \tmsymbol{code}{character}, which LatexSymbolMacro defines.
std::string LatexSymbolText(std::string_view text, std::string_view blank = {});
// The lines that define \tmsymbol (the symbol where the document can set it,
// else its code) when the LaTeX text uses it; empty otherwise.
std::string LatexSymbolMacro(std::string_view latex);
