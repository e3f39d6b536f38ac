// The case folders: a small file per feature of each format, beside it the
// machine it must become (as the reader gives it and as our table holds it)
// or the message it must give.
#include "ForeignFormat.h"
#include "MachineDocument.h"
#include "MachineMapping.h"
#include "RoundTrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The other simulator's format the registry reads a case file as.
const ForeignFormat& FormatOfCase(const std::string& name, const std::string& bytes)
{
    const auto* format = dynamic_cast<const ForeignFormat*>(ReadFormatOf(name, bytes));
    if (!format)
        throw std::runtime_error("no other simulator's format reads " + name);
    return *format;
}

ForeignReading ReadCase(const std::string& name, const std::string& bytes)
{
    return FormatOfCase(name, bytes).Read(bytes);
}

const char* MoveName(ForeignMove m) { return m == ForeignMove::Left ? "L" : m == ForeignMove::Right ? "R" : "S"; }

std::string Sym(const std::string& s) { return s.empty() ? "□" : s; }

// What a case file gives, as the expected file spells it.
std::string Describe(const fs::path& file)
{
    const std::string bytes = ReadAll(file);
    const ForeignReading reading = ReadCase(file.filename().string(), bytes);
    if (!reading.Machine)
        return "error: " + reading.Error.Message() + "\n";
    const ForeignMachine& m = *reading.Machine;
    std::string d = "start: " + m.Start + "\nstates:";
    for (const ForeignState& s : m.States) {
        d += " " + s.Name;
        if (s.End == ForeignEnd::Accept)
            d += "(accept)";
        else if (s.End == ForeignEnd::Reject)
            d += "(reject)";
        else if (s.End == ForeignEnd::Halt)
            d += "(halt)";
    }
    d += "\nblank: «" + m.BlankName + "»\nsymbols:";
    for (const std::string& s : m.Symbols)
        d += " " + s;
    d += "\ninput: ";
    for (const std::string& s : m.Input)
        d += Sym(s);
    d += "\n";
    for (const ForeignTransition& t : m.Transitions)
        d += "  " + t.From + " " + Sym(t.Read) + " -> " + Sym(t.Write) + " " + MoveName(t.Move) + " " + t.To + "\n";
    for (const std::string& n : m.Notes)
        d += "note: " + n + "\n";
    const ImportMapping ours = MapForeignMachine(m, FormatOfCase(file.filename().string(), bytes).Name(), file.filename().string());
    if (!ours.Machine)
        return d + "ours: error: " + ours.Error + "\n";
    const ImportedMachine& o = *ours.Machine;
    d += "ours: " + std::to_string(o.StateCount) + " states over «" + o.Alphabet.SymbolsText() + "»" +
         (o.Alphabet.HasBlank() ? " blank «" + o.Alphabet.Text(o.Alphabet.Blank()) + "»" : std::string()) + ", start cell " +
         std::to_string(o.StartCell + 1) + "\n";
    auto cells = o.Commands;
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
        return std::pair(a.State, a.Symbol) < std::pair(b.State, b.Symbol);
    });
    for (const auto& c : cells)
        d += "  Q" + std::to_string(c.State) + " " + o.Alphabet.Text(c.Symbol) + ": «" +
             CanonicalText(c.Command, o.Alphabet) + "»\n";
    std::string tape;
    for (char c : o.Tape)
        tape += c == '\0' ? std::string("_") : o.Alphabet.CellText(c);
    tape.erase(tape.find_last_not_of('_') + 1);
    d += "  tape: " + tape + "\n";
    std::istringstream comment(o.Comment);
    for (std::string line; std::getline(comment, line);)
        d += "  comment: " + line + "\n";
    return d;
}

std::vector<fs::path> CaseFiles()
{
    std::vector<fs::path> files;
    for (const auto& dir : fs::directory_iterator(TM_FORMAT_CASES))
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().extension() != ".expect")
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(FormatCases, EveryFileGivesItsMachineOrItsMessage)
{
    // TM_WRITE_EXPECT=1 writes the missing expected files, to be read over by eye.
    const bool write = std::getenv("TM_WRITE_EXPECT") != nullptr;
    const auto files = CaseFiles();
    ASSERT_GE(files.size(), 30u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const fs::path expect = file.string() + ".expect";
        const std::string actual = Describe(file);
        if (!fs::exists(expect) && write) {
            std::ofstream(expect, std::ios::binary) << actual;
            continue;
        }
        ASSERT_TRUE(fs::exists(expect)) << "no expected file; the file gives:\n" << actual;
        EXPECT_EQ(actual, ReadAll(expect));
    }
}

// Each folder holds the features the issue names: a refused
// nondeterminism, a refused second tape (where the format has one), damage.
TEST(FormatCases, EachFolderRefusesWhatDoesNotMap)
{
    for (const char* folder : {"jflap", "yaml", "morphett"}) {
        SCOPED_TRACE(folder);
        int nondeterministic = 0, damaged = 0;
        for (const auto& entry : fs::directory_iterator(fs::path(TM_FORMAT_CASES) / folder)) {
            if (entry.path().extension() == ".expect")
                continue;
            const std::string name = entry.path().filename().string();
            const auto reading = ReadCase(name, ReadAll(entry.path()));
            if (name.find("nondeterministic") != std::string::npos) {
                ++nondeterministic;
                ASSERT_FALSE(reading.Machine);
                EXPECT_NE(reading.Error.Text.find("недетерминирована"), std::string::npos) << reading.Error.Text;
                EXPECT_GT(reading.Error.Line, 0);
            }
            if (name.find("damaged") != std::string::npos || name.find("four-words") != std::string::npos) {
                ++damaged;
                ASSERT_FALSE(reading.Machine);
                EXPECT_GT(reading.Error.Line, 0) << reading.Error.Message();
            }
        }
        EXPECT_GE(nondeterministic, 1);
        EXPECT_EQ(damaged, 1);
    }
}

struct CaseRun {
    const char* File;  // in the case folders
    std::vector<std::string> Input;  // from the start cell; "" an empty cell
    RunEnding Ending;
    std::string Tape;  // the cells written, '_' for an empty one between them
    int64_t Steps;
};

// Case files run as their own tool runs them.
TEST(FormatCases, FilesRunAsTheirOwnToolRunsThem)
{
    const std::vector<CaseRun> runs{
        // JFLAP 6.4's states as blocks: a student's binary increment.
        {"jflap/jflap64-student-blocks.jff", {"1", "0", "1", "1"}, RunEnding::NoCommand, "1100", 9},
        {"jflap/jflap64-student-blocks.jff", {"1", "1"}, RunEnding::NoCommand, "100", 7},
        // "!" reads every symbol but the blank: 111 becomes 1111, as in JFLAP.
        {"jflap/not-blank-read.jff", {"1", "1", "1"}, RunEnding::NoCommand, "1111", 5},
        // morphett.info halts in "Halt" and "HALT-accept" whatever their case.
        {"morphett/halt-capitalized.txt", {}, RunEnding::NoCommand, "11", 3},
        {"morphett/halt-accept-in-capitals.txt", {}, RunEnding::NoCommand, "11", 3},
        {"morphett/halt-accept-in-capitals.txt", {"", "1"}, RunEnding::NoCommand, "11", 3},
        // turingmachine.io's palindrome: its synonyms accept and reject.
        {"yaml/palindrome-synonyms.yaml", {"a", "b", "b", "a"}, RunEnding::NoCommand, "", 16},
        {"yaml/palindrome-synonyms.yaml", {"a", "b"}, RunEnding::NoCommand, "b", 5},
    };
    for (const CaseRun& run : runs) {
        SCOPED_TRACE(run.File);
        const fs::path file = fs::path(TM_FORMAT_CASES) / run.File;
        const std::string bytes = ReadAll(file);
        const ForeignReading reading = ReadCase(file.filename().string(), bytes);
        EXPECT_TRUE(reading.Machine) << reading.Error.Message();
        if (!reading.Machine)
            continue;
        const ImportMapping ours = MapForeignMachine(*reading.Machine, "", "");
        EXPECT_TRUE(ours.Machine) << ours.Error;
        if (!ours.Machine)
            continue;
        MachineDocument document;
        LoadImportedMachine(*ours.Machine, document, "");
        const RunSummary result = RunDocument(document, run.Input, document.StartCell());
        std::string tape;
        for (const std::string& cell : result.Tape)
            tape += cell.empty() ? "_" : cell;
        tape.erase(0, std::min(tape.find_first_not_of('_'), tape.size()));
        tape.erase(tape.find_last_not_of('_') + 1);
        EXPECT_EQ(result.Ending, run.Ending) << RunEndingName(result.Ending);
        EXPECT_EQ(tape, run.Tape);
        EXPECT_EQ(result.Steps, run.Steps);
    }
}

// Our YAML of state names with braces and brackets reads back: they are
// quoted, and the nesting check counts no quoted text.
TEST(FormatCases, YamlOfNamesWithBracketsReadsBack)
{
    ForeignMachine m;
    const std::string braces = std::string(40, '{') + "q" + std::string(3, '}');
    const std::string brackets = std::string(40, '[') + "]'\"#";
    m.Start = braces;
    m.AddState(braces);
    m.AddState(brackets).End = ForeignEnd::Halt;
    m.BlankName = " ";
    m.AddSymbol("1");
    m.AddSymbol("{");
    m.Transitions.push_back({braces, "1", "{", ForeignMove::Right, brackets, 0});
    m.Transitions.push_back({braces, kBlank, "1", ForeignMove::Right, braces, 0});
    const ForeignFormat* yaml = nullptr;
    for (const ForeignFormat* f : ForeignFormats())
        if (f->Id() == "yaml")
            yaml = f;
    ASSERT_TRUE(yaml);
    const ForeignWriting written = yaml->Write(m);
    ASSERT_TRUE(written.Ok()) << written.Error;
    const ForeignReading read = yaml->Read(written.Bytes);
    ASSERT_TRUE(read.Machine) << read.Error.Message() << "\n" << written.Bytes;
    EXPECT_EQ(read.Machine->Start, braces);
    EXPECT_EQ(read.Machine->Transitions, m.Transitions);
}

}  // namespace
