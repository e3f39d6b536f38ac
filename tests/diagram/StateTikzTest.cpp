// The state diagram for a paper: every state and arrow in the TikZ text, the
// notation escaped, and the whole compiled by pdflatex where TeX is installed.
#include "MachineDocument.h"
#include "MachineFormat.h"
#include "PaperTables.h"
#include "RecordingSink.h"
#include "StateTikz.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Q1 -> Q2 on both symbols, Q2 -> Q1 back, Q2 stops in Q0, Q1 loops, and a
// command that names Q7, a state past the table.
void Fill(MachineDocument& d)
{
    d.SetStateCount(3);
    d.SetCellText(1, 0, "1<2");
    d.SetCellText(1, 1, "0>2");
    d.SetCellText(2, 0, " >0");
    d.SetCellText(2, 1, "1!1");
    d.SetCellText(0, 1, "1>7");
    d.Commit("table");
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(StateTikz, EveryStateAndArrowWithItsCommands)
{
    MachineDocument d;
    Fill(d);
    const std::string t = DocumentTikz(d);
    EXPECT_NE(t.find("\\usetikzlibrary{automata"), std::string::npos);
    EXPECT_EQ(Count(t, "\\node[state"), 4u);  // Q0, Q1, Q2 and the missing Q7
    EXPECT_NE(t.find("\\node[state, initial] (q1)"), std::string::npos);
    EXPECT_NE(t.find("(q7) at"), std::string::npos);
    EXPECT_NE(t.find("dashed, draw=red"), std::string::npos);
    // Both ways between Q1 and Q2: the two arrows bend apart.
    EXPECT_EQ(Count(t, "edge[bend left=20]"), 2u);
    // Two commands on one arrow, one line each; the moves escaped.
    EXPECT_NE(t.find("\\texttt{0 $\\rightarrow$ 1 \\textless{}}\\\\\\texttt{1 $\\rightarrow$ 0 \\textgreater{}}"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("\\texttt{0 $\\rightarrow$ \\textvisiblespace{} \\textgreater{}}"), std::string::npos);
    // Nothing a plain pdflatex does not know.
    for (unsigned char c : t)
        ASSERT_LT(c, 0x80) << t;
}

// A symbol of another script is kept inside \tmsymbol, which the text
// defines: the letter where the document's fonts have it, else its code.
TEST(StateTikz, SymbolsBeyondAsciiAreKeptWithAWord)
{
    MachineDocument d;
    d.SetAlphabet(*TapeAlphabet::Make({"_", "д", "н"}, 0));
    d.SetCellText(1, 1, "н>1");
    d.Commit("table");
    const std::string t = DocumentTikz(d);
    EXPECT_NE(t.find("\\texttt{\\tmsymbol{0434}{д} $\\rightarrow$ \\tmsymbol{043D}{н} \\textgreater{}}"), std::string::npos)
        << t;
    EXPECT_EQ(t.rfind("% Symbols beyond ASCII", 0), 0u);
    EXPECT_NE(t.find("\\providecommand{\\tmsymbol}"), std::string::npos);
}

// A machine imported from JFLAP: the blank "□", letters of three scripts, a
// sign and an emoji. Its blank is a visible space wherever it stands.
void ImportForeign(MachineDocument& d)
{
    const std::string jff = R"(<?xml version="1.0" encoding="UTF-8"?>
<structure><type>turing</type><automaton>
<state id="0" name="q0"><initial/></state>
<state id="1" name="q1"/>
<state id="2" name="q2"><final/></state>
<transition><from>0</from><to>0</to><read>Д</read><write>α</write><move>R</move></transition>
<transition><from>0</from><to>1</to><read>α</read><write>□</write><move>R</move></transition>
<transition><from>0</from><to>2</to><read/><write>é</write><move>L</move></transition>
<transition><from>1</from><to>1</to><read>漢</read><write>≠</write><move>R</move></transition>
<transition><from>1</from><to>0</to><read>😀</read><write>_</write><move>L</move></transition>
<transition><from>1</from><to>2</to><read>≠</read><write/><move>S</move></transition>
</automaton></structure>)";
    RecordingSink sink;
    const MachineOpening opened = OpenMachine("foreign.jff", jff, d, sink, OpenWay::Import);
    ASSERT_TRUE(opened.Opened()) << opened.Why;
    ASSERT_EQ(d.Alphabet().Text(d.Alphabet().Blank()), "\u25A1");
}

// The text without what \tmsymbol holds for the fonts that have it.
std::string WithoutSymbolArguments(std::string t)
{
    for (size_t at = t.find("\\tmsymbol{"); at != std::string::npos; at = t.find("\\tmsymbol{", at + 1)) {
        const size_t open = t.find("}{", at);
        if (open == std::string::npos)
            break;
        const size_t close = t.find('}', open + 2);
        t.erase(open + 2, close - open - 2);
    }
    return t;
}

TEST(StateTikz, ImportedMachineWritesTheBlankAndSymbolsAsLatexCommands)
{
    MachineDocument d;
    ImportForeign(d);
    for (const std::string& t : {DocumentTikz(d), ProgramTableLatex(d)}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(t.find("\u25A1"), std::string::npos);
        EXPECT_NE(t.find("\\textvisiblespace{}"), std::string::npos);
        EXPECT_NE(t.find("\\ensuremath{\\alpha}"), std::string::npos);
        EXPECT_NE(t.find("\\ensuremath{\\neq}"), std::string::npos);
        EXPECT_NE(t.find("\\tmsymbol{0414}{Д}"), std::string::npos);
        EXPECT_NE(t.find("\\tmsymbol{6F22}{漢}"), std::string::npos);
        EXPECT_NE(t.find("\\tmsymbol{1F600}{😀}"), std::string::npos);
        EXPECT_NE(t.find("\\_"), std::string::npos);
        for (unsigned char c : WithoutSymbolArguments(t))
            ASSERT_LT(c, 0x80);
    }
}

// pdflatex and the automata library (Debian's texlive-pictures) compile the
// picture inside a page, and the table beside it; skipped where TeX is not
// installed.
TEST(StateTikz, CompilesWithPdflatex)
{
    if (std::system("command -v pdflatex > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdflatex is not installed";
    MachineDocument d;
    Fill(d);
    // And a machine imported from JFLAP, with its blank and symbols beyond ASCII.
    MachineDocument imported;
    ImportForeign(imported);
    const fs::path dir = fs::temp_directory_path() / ("tikz-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        std::ofstream tex(dir / "states.tex");
        tex << "\\documentclass{article}\n\\usepackage{tikz}\n\\usetikzlibrary{automata,arrows.meta}\n"
               "\\pagestyle{empty}\n\\begin{document}\n"
            << DocumentTikz(d) << "\n\n" << ProgramTableLatex(d) << "\n\n"
            << DocumentTikz(imported) << "\n\n" << ProgramTableLatex(imported) << "\\end{document}\n";
    }
    const std::string command = "cd '" + dir.string() +
                                "' && pdflatex -interaction=nonstopmode -halt-on-error states.tex > log.txt 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream log(dir / "log.txt");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(status, 0) << text;
    EXPECT_TRUE(fs::exists(dir / "states.pdf"));
    fs::remove_all(dir);
}

}  // namespace
