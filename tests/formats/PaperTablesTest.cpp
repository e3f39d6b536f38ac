// The table for a paper: every command in its cell, the notation's own
// characters escaped so that LaTeX and Markdown show them as they are.
#include "MachineDocument.h"
#include "PaperTables.h"

#include <gtest/gtest.h>

namespace {

void Fill(MachineDocument& d)
{
    d.SetStateCount(3);
    d.SetCellText(1, 0, "1>2");
    d.SetCellText(1, 1, " <0");
    d.SetCellText(2, 1, "0!1");
    d.Commit("table");
}

TEST(PaperTables, LatexTabularHasAColumnPerStateAndEscapesTheNotation)
{
    MachineDocument d;
    Fill(d);
    EXPECT_EQ(ProgramTableLatex(d),
              "\\begin{tabular}{|c|c|c|c|}\n\\hline\n & $Q_{0}$ & $Q_{1}$ & $Q_{2}$ \\\\\n\\hline\n"
              "\\texttt{0} &  & \\texttt{1\\textgreater{}2} &  \\\\\n\\hline\n"
              "\\texttt{1} &  & \\texttt{\\textvisiblespace{}\\textless{}0} & \\texttt{0!1} \\\\\n\\hline\n"
              "\\end{tabular}\n");
}

TEST(PaperTables, MarkdownTableHasARowPerSymbol)
{
    MachineDocument d;
    Fill(d);
    EXPECT_EQ(ProgramTableMarkdown(d), "|   | Q0 | Q1 | Q2 |\n|---|:---:|:---:|:---:|\n"
                                       "| `0` |   | `1>2` |   |\n"
                                       "| `1` |   | `\u2423<0` | `0!1` |\n");
}

// An alphabet of its own: its blank is a visible space, a letter of another
// script \tmsymbol, which the table's first lines define, a Greek one math.
TEST(PaperTables, LatexWritesTheBlankAndSymbolsBeyondAsciiAsCommands)
{
    MachineDocument d;
    d.SetAlphabet(*TapeAlphabet::Make({"\u25A1", "Д", "α"}, 0));
    d.SetCellText(1, 1, "α>1");
    d.SetCellText(1, 2, " <0");
    d.SetCellText(2, 0, "\u25A1!0");
    d.Commit("table");
    const std::string t = ProgramTableLatex(d);
    EXPECT_EQ(t.rfind("% Symbols beyond ASCII are \\tmsymbol", 0), 0u) << t;
    EXPECT_NE(t.find("\\texttt{\\textvisiblespace{}} &  &  & \\texttt{\\textvisiblespace{}!0}"), std::string::npos) << t;
    EXPECT_NE(t.find("\\texttt{\\tmsymbol{0414}{Д}} &  & \\texttt{\\ensuremath{\\alpha}\\textgreater{}1}"), std::string::npos) << t;
    EXPECT_NE(t.find("\\texttt{\\ensuremath{\\alpha}} &  & \\texttt{\\textvisiblespace{}\\textless{}0}"), std::string::npos) << t;
    // The Markdown keeps the symbols and shows the blank that a space would hide.
    const std::string md = ProgramTableMarkdown(d);
    EXPECT_NE(md.find("| `Д` |   | `α>1` |"), std::string::npos) << md;
    EXPECT_NE(md.find("| `α` |   | `\u2423<0` |"), std::string::npos) << md;
    EXPECT_NE(md.find("| `\u25A1` |   |   | `\u25A1!0` |"), std::string::npos) << md;
}

TEST(PaperTables, LatexEscapesEverySpecialCharacter)
{
    EXPECT_EQ(LatexEscaped("#$%&_{}~^\\"), "\\#\\$\\%\\&\\_\\{\\}\\textasciitilde{}\\textasciicircum{}\\textbackslash{}");
}

}  // namespace
