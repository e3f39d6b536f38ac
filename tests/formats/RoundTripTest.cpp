// Export and import: a machine written in another simulator's format and
// read back runs the same steps on the same tape, compared with the engine;
// the examples and a table of machines go through every format, and the
// case files go the other way round.
#include "FastEngine.h"
#include "ForeignFormat.h"
#include "KnownMachines.h"
#include "MachineDocument.h"
#include "MachineFile.h"
#include "MachineFileBridge.h"
#include "MachineMapping.h"
#include "Messages.h"
#include "RoundTrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void LoadExample(const fs::path& path, MachineDocument& document)
{
    const auto reading = ReadMachineFile(ReadAll(path));
    ASSERT_TRUE(reading.File) << path;
    SilentSink sink;
    LoadMachineDocument(*reading.File, document, sink);
}

void LoadKnown(KnownMachine machine, int states, MachineDocument& document)
{
    document.New();
    document.SetStateCount(states);
    SilentSink sink;
    for (const KnownCommand& c : machine) {
        document.SetCellText(c.State, c.Row - 1, c.Text);
        document.CheckCell(c.State, c.Row - 1, sink);
    }
    document.Commit("machine");
}

bool HasCommands(const MachineDocument& document, int32_t state)
{
    for (int32_t s = 0; state < document.StateCount() && s < document.SymbolCount(); ++s)
        if (document.CommandAt(state, s))
            return true;
    return false;
}

// haltIsAStep: the format halts only in a final state (JFLAP), so a halt on a
// missing command comes back as one step more, in place, into it.
// lostSymbol: a symbol of a that b holds as an empty cell (which a reads it as).
void ExpectSameRuns(const MachineDocument& a, const MachineDocument& b, const std::string& what, bool haltIsAStep = false,
                    const std::string& lostSymbol = {})
{
    for (const auto& input : InputsOf(a)) {
        std::string shown;
        for (const std::string& s : input)
            shown += s.empty() ? "_" : s;
        SCOPED_TRACE(what + ", tape «" + shown + "»");
        RunSummary ra = RunDocument(a, input, a.StartCell());
        const RunSummary rb = RunDocument(b, input, a.StartCell());
        if (!lostSymbol.empty())
            std::replace(ra.Tape.begin(), ra.Tape.end(), lostSymbol, std::string());
        EXPECT_EQ(ra.Ending, rb.Ending);
        const bool stepMore = haltIsAStep && ra.Ending == RunEnding::NoCommand && HasCommands(a, ra.State);
        EXPECT_EQ(ra.Steps + (stepMore ? 1 : 0), rb.Steps);
        EXPECT_EQ(ra.Head, rb.Head);
        EXPECT_EQ(ra.Tape, rb.Tape);
    }
}

// Out through the format and back in as a new machine.
void ThroughFormat(const MachineDocument& from, const ForeignFormat& format, MachineDocument& to)
{
    const ForeignMachine foreign = ForeignOfDocument(from);
    const ForeignWriting written = format.Write(foreign);
    ASSERT_TRUE(written.Ok()) << written.Error;
    const ForeignReading read = format.Read(written.Bytes);
    ASSERT_TRUE(read.Machine) << read.Error.Message() << "\n" << written.Bytes;
    const ImportMapping mapped = MapForeignMachine(*read.Machine, format.Name(), "");
    ASSERT_TRUE(mapped.Machine) << mapped.Error << "\n" << written.Bytes;
    LoadImportedMachine(*mapped.Machine, to, "");
}

TEST(RoundTrip, EveryExampleRunsTheSameAfterEveryFormat)
{
    int examples = 0;
    for (const auto& entry : fs::directory_iterator(TM_EXAMPLES_DIR)) {
        if (entry.path().extension() != ".vx0")
            continue;
        ++examples;
        MachineDocument original;
        LoadExample(entry.path(), original);
        for (const ForeignFormat* format : ForeignFormats()) {
            MachineDocument back;
            ThroughFormat(original, *format, back);
            ExpectSameRuns(original, back, entry.path().filename().string() + " through " + format->Name(),
                           format->Id() == "jflap");
        }
    }
    EXPECT_GE(examples, 4);
}

// JFLAP rejects a run that halts outside a final state: in the JFLAP we
// write, every state that is not final has a transition for every symbol, so
// each of our halts ends in a final state, as an acceptance.
TEST(RoundTrip, JflapExportHaltsOnlyInFinalStates)
{
    const ForeignFormat* jflap = nullptr;
    for (const ForeignFormat* f : ForeignFormats())
        if (f->Id() == "jflap")
            jflap = f;
    ASSERT_TRUE(jflap);
    int checked = 0;
    const auto check = [&](const std::string& name, const MachineDocument& document) {
        SCOPED_TRACE(name);
        ++checked;
        const ForeignWriting written = jflap->Write(ForeignOfDocument(document));
        ASSERT_TRUE(written.Ok()) << written.Error;
        const ForeignReading read = jflap->Read(written.Bytes);
        ASSERT_TRUE(read.Machine) << read.Error.Message();
        const ForeignMachine& m = *read.Machine;
        std::vector<std::string> symbols{kBlank};
        symbols.insert(symbols.end(), m.Symbols.begin(), m.Symbols.end());
        for (const ForeignState& state : m.States) {
            if (state.End != ForeignEnd::None)
                continue;
            for (const std::string& symbol : symbols)
                EXPECT_TRUE(m.Find(state.Name, symbol)) << state.Name << " on «" << symbol << "» halts outside a final state";
        }
    };
    for (const auto& entry : fs::directory_iterator(TM_EXAMPLES_DIR))
        if (entry.path().extension() == ".vx0") {
            MachineDocument document;
            LoadExample(entry.path(), document);
            check(entry.path().filename().string(), document);
        }
    // Q2 halts on "1" with no command, after a step that leaves Q1 on "0".
    static constexpr KnownCommand kHaltInQ2[] = {{1, 1, "1>2"}, {2, 1, "0<2"}};
    MachineDocument document;
    LoadKnown(kHaltInQ2, 3, document);
    check("halt on a missing command", document);
    EXPECT_GE(checked, 5);
}

struct TableMachine {
    const char* Name;
    std::vector<KnownCommand> Commands;
    int States;
};

TEST(RoundTrip, TableOfMachinesRunsTheSameAfterEveryFormat)
{
    const std::vector<TableMachine> machines{
        {"busy beaver", {std::begin(kBusyBeaver3), std::end(kBusyBeaver3)}, 4},
        {"two cells flipped for ever", {std::begin(kTwoCellsFlipped), std::end(kTwoCellsFlipped)}, 3},
        // Q0 has commands of its own and is entered: it is no halting state.
        {"Q0 with commands", {{1, 2, "1>0"}, {0, 2, "0>1"}, {1, 1, "1!2"}}, 3},
        // A command naming a state past the table ends the run there.
        {"state past the table", {{1, 2, "1>7"}, {1, 1, " <1"}}, 2},
        // Q1 without a command stops at once; Q2 is never reached.
        {"start without commands", {{2, 2, "0>2"}}, 3},
        // Writing "0" and writing the blank are one thing here.
        {"writes 0 and blank", {{1, 2, "0>2"}, {2, 2, " >1"}, {2, 1, "1!0"}}, 3},
        {"stay into a state with commands", {{1, 2, "0!2"}, {2, 1, "1>1"}}, 3},
    };
    for (const TableMachine& m : machines) {
        MachineDocument original;
        LoadKnown(m.Commands, m.States, original);
        for (const ForeignFormat* format : ForeignFormats()) {
            MachineDocument back;
            ThroughFormat(original, *format, back);
            ExpectSameRuns(original, back, std::string(m.Name) + " through " + format->Name(), format->Id() == "jflap");
        }
    }
}

struct AlphabetMachine {
    const char* Name;
    std::vector<std::string> Symbols;
    int32_t Blank;
    // (state, symbol's row, command text)
    std::vector<std::tuple<int, int, std::string>> Commands;
    int States;
};

// Machines over other alphabets: the blank named or not, first or not,
// letters of two scripts, the notation's own characters as symbols.
TEST(RoundTrip, MachinesOverOtherAlphabetsRunTheSameAfterEveryFormat)
{
    const std::vector<AlphabetMachine> machines{
        // a becomes b, to the blank at the end.
        {"a to b", {"_", "a", "b"}, 0, {{1, 1, "b>1"}, {1, 2, "b>1"}, {1, 0, " <0"}}, 2},
        // The blank last, and a marker that a command writes.
        {"marker", {"a", "#", "λ"}, 2, {{1, 0, "#>2"}, {2, 0, "a>2"}, {2, 2, "a<3"}, {3, 0, "a<3"}, {3, 1, "a!0"}}, 4},
        // No blank: an empty cell reads as the first symbol, x.
        {"no blank", {"x", "y"}, -1, {{1, 0, "y>1"}, {1, 1, "x!0"}}, 2},
        {"cyrillic", {"а", "б", "в"}, 0, {{1, 1, "в>1"}, {1, 2, "б<2"}, {2, 0, "б!0"}, {2, 2, "а>1"}}, 3},
        // The notation's characters, which commands write quoted.
        {"notation signs", {"_", "<", "\"", "!"}, 0, {{1, 1, "\"!\">1"}, {1, 3, "\"<\"<2"}, {2, 2, "\"\"\"!0"}, {1, 0, "\"\"\">1"}}, 3},
        {"digits", {" ", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, -1, {}, 2},
    };
    for (const AlphabetMachine& m : machines) {
        SCOPED_TRACE(m.Name);
        std::vector<std::string> symbols = m.Symbols;
        int32_t blank = m.Blank;
        if (symbols.front() == " ") {
            // Decimal increment from the last digit over the ten digits and a blank "_".
            symbols.front() = "_";
            blank = 0;
        }
        const auto alphabet = TapeAlphabet::Make(symbols, blank);
        ASSERT_TRUE(alphabet);
        MachineDocument original;
        original.SetAlphabet(*alphabet);
        original.SetStateCount(m.States);
        SilentSink sink;
        auto commands = m.Commands;
        if (m.Symbols.front() == " ") {
            for (int d = 1; d <= 9; ++d)
                commands.emplace_back(1, d, std::to_string(d) + "!0");  // d - 1 -> d
            commands.emplace_back(1, 10, "0<1");                         // 9 -> 0, carry
            commands.emplace_back(1, 0, "1!0");                          // a new digit
        }
        for (const auto& [state, row, text] : commands) {
            original.SetCellText(state, row, text);
            original.CheckCell(state, row, sink);
            ASSERT_TRUE(original.CommandAt(state, row)) << text;
        }
        original.Commit("machine");
        for (const ForeignFormat* format : ForeignFormats()) {
            // JFLAP reads "!" as any symbol but the blank: a machine over it is refused with the reason.
            if (format->Id() == "jflap" && std::count(symbols.begin(), symbols.end(), "!")) {
                const ForeignWriting written = format->Write(ForeignOfDocument(original));
                EXPECT_FALSE(written.Ok());
                EXPECT_NE(written.Error.find("«!»"), std::string::npos) << written.Error;
                continue;
            }
            MachineDocument back;
            ThroughFormat(original, *format, back);
            ExpectSameRuns(original, back, std::string(m.Name) + " through " + format->Name(), format->Id() == "jflap");
        }
    }
}

// Without a blank an empty cell reads as the first symbol; where a format
// spells its own blank with that symbol, it is written as the blank, and the
// export says that a written one is lost. The other formats keep it.
TEST(RoundTrip, AFirstSymbolThatIsTheFormatsBlankSignIsWrittenAsItsBlank)
{
    struct Case {
        const char* First;
        const char* Folds;  // the format that spells its blank so
    };
    for (const Case& c : {Case{"_", "morphett"}, Case{"\u25A1", "jflap"}, Case{"~", "jflap"}, Case{"!", "jflap"}}) {
        SCOPED_TRACE(c.First);
        const auto alphabet = TapeAlphabet::Make({c.First, "a"}, -1);
        ASSERT_TRUE(alphabet);
        // Q1 turns each a into the first symbol going right; on an empty cell it writes a and halts.
        MachineDocument original;
        original.SetAlphabet(*alphabet);
        original.SetStateCount(2);
        SilentSink sink;
        const std::string first = alphabet->Text(0);
        const std::string quoted = first == "!" ? "\"!\"" : first;
        for (const auto& [row, text] : {std::pair{1, quoted + ">1"}, std::pair{0, std::string("a!0")}}) {
            original.SetCellText(1, row, text);
            original.CheckCell(1, row, sink);
            ASSERT_TRUE(original.CommandAt(1, row)) << text;
        }
        original.Commit("machine");
        for (const ForeignFormat* format : ForeignFormats()) {
            SCOPED_TRACE(format->Name());
            const bool folds = format->Id() == c.Folds;
            const ForeignWriting written = format->Write(ForeignOfDocument(original));
            ASSERT_TRUE(written.Ok()) << written.Error;
            const bool said = std::any_of(written.Notes.begin(), written.Notes.end(), [&](const std::string& n) {
                return n.find("символ «" + first + "» записан как пустая клетка") != std::string::npos;
            });
            EXPECT_EQ(said, folds);
            MachineDocument back;
            ThroughFormat(original, *format, back);
            ExpectSameRuns(original, back, format->Name(), format->Id() == "jflap", folds ? first : std::string());
        }
    }
}

// The other way: a file of the case folders that maps onto our table, out
// again in its own format and read back, runs as the first reading does.
TEST(RoundTrip, CaseFilesRunTheSameAfterOursAndBack)
{
    int mapped = 0;
    for (const auto& dir : fs::directory_iterator(TM_FORMAT_CASES))
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            if (entry.path().extension() == ".expect")
                continue;
            const std::string name = entry.path().filename().string();
            const std::string bytes = ReadAll(entry.path());
            const auto* format = dynamic_cast<const ForeignFormat*>(ReadFormatOf(name, bytes));
            ASSERT_TRUE(format) << name;
            const ForeignReading reading = format->Read(bytes);
            if (!reading.Machine)
                continue;
            MachineDocument first;
            const ImportMapping m = MapForeignMachine(*reading.Machine, format->Name(), name);
            if (!m.Machine)
                continue;
            ++mapped;
            LoadImportedMachine(*m.Machine, first, "");
            MachineDocument again;
            ThroughFormat(first, *format, again);
            ExpectSameRuns(first, again, name, format->Id() == "jflap");
            // The input of the file stays where the format keeps one.
            if (format->Id() == "yaml") {
                EXPECT_EQ(first.Tape(), again.Tape()) << name;
            }
        }
    EXPECT_GE(mapped, 8);
}

}  // namespace
