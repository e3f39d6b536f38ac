#include "PaperTables.h"

#include "Command.h"
#include "MachineDocument.h"
#include "Utf8.h"

#include <cstdio>

namespace {

// A symbol as the table's header shows it; a blank shown empty would vanish.
std::string SymbolText(const MachineDocument& document, int32_t symbol) { return document.Alphabet().Text(symbol); }

std::string BlankText(const MachineDocument& document)
{
    const TapeAlphabet& a = document.Alphabet();
    return a.HasBlank() ? a.Text(a.Blank()) : std::string();
}

// The code point of one UTF-8 character (or of a lone byte).
uint32_t CodePoint(std::string_view c)
{
    return CodePointOf(c).value_or(c.empty() ? 0 : static_cast<unsigned char>(c[0]));
}

// Greek letters and signs that LaTeX's math fonts have, with no package.
const char* MathName(uint32_t code)
{
    static const char* const kLower[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta",
                                         "iota", "kappa", "lambda", "mu", "nu", "xi", nullptr, "pi", "rho",
                                         "varsigma", "sigma", "tau", "upsilon", "phi", "chi", "psi", "omega"};
    if (code >= 0x3B1 && code <= 0x3C9)
        return kLower[code - 0x3B1];
    switch (code) {
    case 0x393: return "Gamma";
    case 0x394: return "Delta";
    case 0x398: return "Theta";
    case 0x39B: return "Lambda";
    case 0x39E: return "Xi";
    case 0x3A0: return "Pi";
    case 0x3A3: return "Sigma";
    case 0x3A5: return "Upsilon";
    case 0x3A6: return "Phi";
    case 0x3A8: return "Psi";
    case 0x3A9: return "Omega";
    case 0xD7: return "times";
    case 0xF7: return "div";
    case 0xB1: return "pm";
    case 0xB7: return "cdot";
    case 0xAC: return "neg";
    case 0x2190: return "leftarrow";
    case 0x2192: return "rightarrow";
    case 0x2191: return "uparrow";
    case 0x2193: return "downarrow";
    case 0x2205: return "emptyset";
    case 0x2208: return "in";
    case 0x2227: return "wedge";
    case 0x2228: return "vee";
    case 0x221E: return "infty";
    case 0x2260: return "neq";
    case 0x2264: return "leq";
    case 0x2265: return "geq";
    case 0x2261: return "equiv";
    case 0x2022: return "bullet";
    case 0x2218: return "circ";
    case 0x22C6: return "star";
    case 0x22C4: return "diamond";
    case 0x2217: return "ast";
    default: return nullptr;
    }
}

constexpr std::string_view kSymbolMacro = "\\tmsymbol{";

}  // namespace

std::string LatexSymbolText(std::string_view text, std::string_view blank)
{
    std::string out;
    while (!text.empty()) {
        const std::string_view c = FirstCharacter(text);
        text.remove_prefix(c.size());
        if (!blank.empty() && c == blank) {
            out += "\\textvisiblespace{}";
        } else if (static_cast<unsigned char>(c.front()) < 0x80) {
            out += LatexEscaped(std::string(c));
        } else if (const char* name = MathName(CodePoint(c))) {
            out += "\\ensuremath{\\" + std::string(name) + "}";
        } else {
            char code[16];
            std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(CodePoint(c)));
            // A byte that is no UTF-8 character of its own would stop pdflatex even unused.
            out += std::string(kSymbolMacro) + code + "}{" + (c.size() > 1 ? std::string(c) : std::string()) + "}";
        }
    }
    return out;
}

std::string LatexSymbolMacro(std::string_view latex)
{
    if (latex.find(kSymbolMacro) == std::string_view::npos)
        return {};
    return "% Symbols beyond ASCII are \\tmsymbol{code}{symbol}: the symbol where the document's fonts\n"
           "% have it (Cyrillic: \\usepackage[T2A]{fontenc}), else its code, so that pdflatex compiles it.\n"
           "\\providecommand{\\tmsymbol}[2]{\\ifcsname u8:\\detokenize{#2}\\endcsname#2\\else{\\small U+#1}\\fi}\n";
}

std::string LatexEscaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\textbackslash{}"; break;
        case '{': out += "\\{"; break;
        case '}': out += "\\}"; break;
        case '#': out += "\\#"; break;
        case '$': out += "\\$"; break;
        case '%': out += "\\%"; break;
        case '&': out += "\\&"; break;
        case '_': out += "\\_"; break;
        case '~': out += "\\textasciitilde{}"; break;
        case '^': out += "\\textasciicircum{}"; break;
        case '<': out += "\\textless{}"; break;
        case '>': out += "\\textgreater{}"; break;
        case '"': out += "\\textquotedbl{}"; break;
        case '|': out += "\\textbar{}"; break;
        default: out += c;
        }
    }
    return out;
}

std::string ProgramTableLatex(const MachineDocument& document)
{
    const int32_t states = document.StateCount();
    const std::string blank = BlankText(document);
    std::string t = "\\begin{tabular}{|c|";
    for (int32_t q = 0; q < states; ++q)
        t += "c|";
    t += "}\n\\hline\n";
    for (int32_t q = 0; q < states; ++q)
        t += " & $Q_{" + std::to_string(q) + "}$";
    t += " \\\\\n\\hline\n";
    for (int32_t s = 0; s < document.SymbolCount(); ++s) {
        t += "\\texttt{" + LatexSymbolText(SymbolText(document, s), blank) + "}";
        for (int32_t q = 0; q < states; ++q) {
            t += " & ";
            if (const auto& c = document.CommandAt(q, s)) {
                // The move-only form's blank would vanish in a cell: it is shown.
                const std::string text = CanonicalText(*c, document.Alphabet());
                t += "\\texttt{" + (text.front() == ' ' ? "\\textvisiblespace{}" + LatexSymbolText(text.substr(1), blank)
                                                         : LatexSymbolText(text, blank)) + "}";
            }
        }
        t += " \\\\\n\\hline\n";
    }
    t += "\\end{tabular}\n";
    return LatexSymbolMacro(t) + t;
}

std::string ProgramTableMarkdown(const MachineDocument& document)
{
    const int32_t states = document.StateCount();
    const auto code = [](const std::string& text) {
        std::string escaped;
        for (char c : text)
            escaped += c == '|' ? std::string("\\|") : std::string(1, c);
        // A backtick in the text needs a longer fence and a space inside it.
        return escaped.find('`') == std::string::npos ? "`" + escaped + "`" : "`` " + escaped + " ``";
    };
    std::string t = "|   |";
    for (int32_t q = 0; q < states; ++q)
        t += " Q" + std::to_string(q) + " |";
    t += "\n|---|";
    for (int32_t q = 0; q < states; ++q)
        t += ":---:|";
    t += "\n";
    for (int32_t s = 0; s < document.SymbolCount(); ++s) {
        t += "| " + code(SymbolText(document, s)) + " |";
        for (int32_t q = 0; q < states; ++q) {
            const auto& c = document.CommandAt(q, s);
            // The move-only form's blank, a space, would not be seen: shown as the diagram shows it.
            std::string text = c ? CanonicalText(*c, document.Alphabet()) : std::string();
            if (!text.empty() && text.front() == ' ')
                text = "\u2423" + text.substr(1);
            t += c ? " " + code(text) + " |" : "   |";
        }
        t += "\n";
    }
    return t;
}
