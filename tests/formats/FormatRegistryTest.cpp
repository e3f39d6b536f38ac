// The registry of machine formats, listed once here; every other
// list of formats (the fuzzers, the case folders, the dialogs' filters, the
// "not recognised" message, the help and the manual pages) is checked
// against it.
#include "ForeignFormat.h"
#include "MachineDocument.h"
#include "MachineFile.h"
#include "MachineFileBridge.h"
#include "MachineFormat.h"
#include "RecordingSink.h"
#include "StateGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Listed {
    std::string Id;
    std::string Name;
    std::vector<std::string> Extensions;
    std::string Filter;
    bool SharesExtension;  // a .txt is a machine only when its content says so
};

const std::vector<Listed>& Expected()
{
    static const std::vector<Listed> all{
        {"jflap", "JFLAP", {"jff"}, "JFLAP (*.jff)", false},
        {"yaml", "turingmachine.io", {"yaml", "yml"}, "YAML turingmachine.io (*.yaml *.yml)", false},
        {"morphett", "morphett.info", {"txt"}, "Правила morphett.info (*.txt)", true},
    };
    return all;
}

// A machine every format can write: two states, one symbol.
ForeignMachine SmallMachine()
{
    ForeignMachine m;
    m.Start = "q0";
    m.AddState("q0");
    m.AddState("q1").End = ForeignEnd::Halt;
    m.AddSymbol("1");
    m.Transitions.push_back({"q0", "1", "1", ForeignMove::Right, "q1", 0});
    return m;
}

std::vector<std::string> Split(const std::string& list)
{
    std::vector<std::string> out;
    std::istringstream in(list);
    for (std::string item; std::getline(in, item, ',');)
        out.push_back(item);
    return out;
}

TEST(FormatRegistry, ListsEveryFormatOnceInTheDialogsOrder)
{
    const std::vector<const ForeignFormat*>& formats = ForeignFormats();
    ASSERT_EQ(formats.size(), Expected().size());
    std::set<std::string> extensions;
    for (size_t i = 0; i < formats.size(); ++i) {
        const ForeignFormat& f = *formats[i];
        const Listed& want = Expected()[i];
        SCOPED_TRACE(want.Id);
        EXPECT_EQ(f.Id(), want.Id);
        EXPECT_EQ(f.Name(), want.Name);
        EXPECT_EQ(f.Extensions(), want.Extensions);
        EXPECT_EQ(f.Extension(), want.Extensions.front());
        EXPECT_EQ(f.Filter(), want.Filter);
        EXPECT_EQ(f.SharesExtension(), want.SharesExtension);
        EXPECT_EQ(ForeignFormatById(want.Id), &f);
        for (const std::string& ext : want.Extensions) {
            // One extension names one format, whatever its case.
            EXPECT_TRUE(extensions.insert(ext).second) << ext;
            EXPECT_EQ(ReadFormatOf("dir.x/machine." + ext, "", false), &f) << ext;
            std::string upper = ext;
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            EXPECT_EQ(ReadFormatOf("MACHINE." + upper, "", false), &f) << upper;
        }
        // Reads and writes: a machine it wrote reads back.
        const ForeignWriting written = f.Write(SmallMachine());
        ASSERT_TRUE(written.Ok()) << written.Error;
        const ForeignReading read = f.Read(written.Bytes);
        ASSERT_TRUE(read.Machine) << read.Error.Message() << "\n" << written.Bytes;
        const ForeignMachine& back = *read.Machine;
        EXPECT_TRUE(std::any_of(back.Transitions.begin(), back.Transitions.end(), [&](const ForeignTransition& t) {
            return t.From == back.Start && t.Read == "1" && t.Write == "1" && t.Move == ForeignMove::Right;
        }));
        // And a file it wrote is known by its content alone.
        EXPECT_EQ(ReadFormatOf("", written.Bytes), &f);
    }
    // A machine exported under a name that names no format is the first
    // other simulator's.
    EXPECT_EQ(&WriteFormatOf(WritePlace::Export, "plain"), formats.front());
    EXPECT_EQ(ForeignFormatById("vx0"), nullptr);
    // Our own files are no other simulator's.
    EXPECT_EQ(ReadFormatOf("machine.vx0", "", false), &OwnMachineFormat());
    // morphett.info's other extension, taken but not offered.
    EXPECT_EQ(ReadFormatOf("machine.tm", "", false), ForeignFormatById("morphett"));
}

// Which of a view's writers a format was saved through.
class RecordingView final : public ExportView {
public:
    bool SaveMachine(const MachineFormat& format, const std::string& path) override
    {
        return Saw("machine:" + format.Id(), path);
    }
    bool SaveTikz(const std::string& path) override { return Saw("tikz", path); }
    bool SaveVectorPicture(const std::string& path) override { return Saw("vector", path); }
    bool SaveRasterPicture(const std::string& path) override { return Saw("raster", path); }
    std::string Writer;

private:
    bool Saw(std::string writer, const std::string& path)
    {
        Writer = std::move(writer) + " " + path;
        return true;
    }
};

// Every format of a machine, once, with what the program does with it: our
// file is read and saved, the other simulators' are imported and exported,
// the tables for a paper only exported, the state diagram's TikZ exported
// and written by its window, DOT by its window, the pictures by both
// diagrams' windows. Each goes through the view's writer its entry names;
// what the machine alone makes it writes, and what a readable format wrote
// opens again through the one way in.
TEST(FormatRegistry, EveryMachineFormatOnceWithWhatTheProgramDoesWithIt)
{
    struct Row {
        std::string Id;
        std::string Filter;
        bool Reads, Foreign, Exported, Picture;
        // The filter where offered: the Export dialog, the state diagram's, the space-time diagram's.
        std::string InExport, InStateDiagram, InSpaceTime;
        std::string Writer;  // the view's writer it is saved through
        bool WritesMachine, AsksSize;
    };
    const std::vector<Row> want{
        {"vx0", "Машина Тьюринга (*.vx0)", true, false, false, false, "", "", "", "machine:vx0", true, false},
        {"jflap", "JFLAP (*.jff)", true, true, true, false, "JFLAP (*.jff)", "", "", "machine:jflap", true, false},
        {"yaml", "YAML turingmachine.io (*.yaml *.yml)", true, true, true, false,
         "YAML turingmachine.io (*.yaml *.yml)", "", "", "machine:yaml", true, false},
        {"morphett", "Правила morphett.info (*.txt)", true, true, true, false, "Правила morphett.info (*.txt)", "", "",
         "machine:morphett", true, false},
        {"latex", "Таблица LaTeX (*.tex)", false, false, true, false, "Таблица LaTeX (*.tex)", "", "", "machine:latex",
         true, false},
        {"markdown", "Таблица Markdown (*.md)", false, false, true, false, "Таблица Markdown (*.md)", "", "",
         "machine:markdown", true, false},
        {"svg", "Рисунок SVG (*.svg)", false, false, false, true, "", "Рисунок SVG (*.svg)", "Рисунок SVG (*.svg)",
         "vector", false, false},
        {"png", "Рисунок PNG (*.png)", false, false, false, true, "", "Рисунок PNG (*.png)", "Рисунок PNG (*.png)",
         "raster", false, true},
        {"dot", "Граф DOT (*.gv *.dot)", false, false, false, false, "", "Граф DOT (*.gv *.dot)", "", "machine:dot",
         true, false},
        {"tikz", "Диаграмма состояний TikZ (*.tikz)", false, false, true, false, "Диаграмма состояний TikZ (*.tikz)",
         "Рисунок TikZ для LaTeX (*.tikz)", "", "tikz", false, false},
    };
    const std::vector<const MachineFormat*>& formats = MachineFormats();
    ASSERT_EQ(formats.size(), want.size());
    std::set<std::string> extensions;
    // Q1, the start, reads "1", writes it and moves on to stop in Q0.
    MachineDocument document;
    document.SetCellText(1, 1, "1>0");
    for (size_t i = 0; i < formats.size(); ++i) {
        const MachineFormat& f = *formats[i];
        const Row& row = want[i];
        SCOPED_TRACE(row.Id);
        EXPECT_EQ(f.Id(), row.Id);
        EXPECT_EQ(f.Filter(), row.Filter);
        EXPECT_EQ(f.Reads(), row.Reads);
        EXPECT_EQ(f.Foreign(), row.Foreign);
        EXPECT_EQ(f.Exported(), row.Exported);
        EXPECT_EQ(f.Picture(), row.Picture);
        EXPECT_EQ(f.WritesMachine(), row.WritesMachine);
        EXPECT_EQ(f.AsksSize(), row.AsksSize);
        EXPECT_EQ(MachineFormatById(f.Id()), &f);
        const std::pair<WritePlace, std::string> places[] = {{WritePlace::Export, row.InExport},
                                                             {WritePlace::StateDiagram, row.InStateDiagram},
                                                             {WritePlace::SpaceTime, row.InSpaceTime}};
        for (const auto& [place, filter] : places) {
            EXPECT_EQ(f.OfferedIn(place), !filter.empty()) << static_cast<int>(place);
            if (filter.empty())
                continue;
            EXPECT_EQ(f.Filter(place), filter);
            // Offered there, a file of its name is written in it, through its writer.
            for (const std::string& ext : f.Extensions())
                EXPECT_EQ(&WriteFormatOf(place, "dir.x/out." + ext), &f) << ext;
        }
        RecordingView view;
        EXPECT_TRUE(f.SaveView(view, "out." + f.Extension()));
        EXPECT_EQ(view.Writer, row.Writer + " out." + f.Extension());
        for (const std::string& ext : f.Extensions())
            EXPECT_TRUE(extensions.insert(ext).second) << ext;
        const ForeignWriting written = f.WriteMachine(document);
        if (!row.WritesMachine) {
            // Drawn by a window: the machine alone does not make it, and says so.
            EXPECT_FALSE(written.Ok());
            continue;
        }
        ASSERT_TRUE(written.Ok()) << written.Error;
        EXPECT_FALSE(written.Bytes.empty());
        if (!f.Reads())
            continue;
        EXPECT_EQ(ReadFormatOf("m." + f.Extension(), written.Bytes), &f);
        MachineDocument back;
        RecordingSink sink;
        const MachineOpening opened = OpenMachine("m." + f.Extension(), written.Bytes, back, sink);
        ASSERT_TRUE(opened.Opened()) << opened.Why;
        EXPECT_EQ(opened.Format, &f);
        ASSERT_TRUE(back.CommandAt(1, 1).has_value());
        EXPECT_EQ(back.CommandAt(1, 1)->Move, document.CommandAt(1, 1)->Move);
    }
    // The other simulators' list is the registry's foreign formats, in its order.
    std::vector<const MachineFormat*> foreign;
    for (const MachineFormat* f : formats)
        if (f->Foreign())
            foreign.push_back(f);
    EXPECT_TRUE(std::equal(foreign.begin(), foreign.end(), ForeignFormats().begin(), ForeignFormats().end()));
    EXPECT_EQ(&OwnMachineFormat(), formats.front());
    // A file whose name says nothing is known by its content; our file's
    // signature is no other format's.
    EXPECT_EQ(ReadFormatOf("machine", WriteMachineFile(CaptureMachineFile(document))), &OwnMachineFormat());
    EXPECT_EQ(ReadFormatOf("machine", "hello"), nullptr);
    // A table for a paper, a picture, a graph are never read.
    for (const char* written : {"table.tex", "diagram.svg", "diagram.png", "graph.gv", "graph.dot", "states.tikz"})
        EXPECT_EQ(ReadFormatOf(written, "\\begin{tabular}", false), nullptr) << written;
    // The graph the state diagram's window saves, from the machine alone.
    EXPECT_EQ(MachineFormatById("dot")->WriteMachine(document).Bytes, StateGraphDot(BuildStateGraph(document)));
}

// The format a file is written in where it is offered: by its extension
// among the formats offered there, else the first of them.
TEST(FormatRegistry, AWrittenFileTakesTheFormatItsPlaceOffersForItsName)
{
    struct Case {
        WritePlace Place;
        std::string Name;
        std::string Id;
    };
    const std::vector<Case> cases{
        {WritePlace::Export, "paper/states.TIKZ", "tikz"},
        {WritePlace::Export, "table.tex", "latex"},
        {WritePlace::Export, "m.yml", "yaml"},
        {WritePlace::Export, "plain", "jflap"},
        {WritePlace::Export, "diagram.svg", "jflap"},  // no picture of the machine alone
        {WritePlace::Export, "graph.gv", "jflap"},
        {WritePlace::StateDiagram, "graph.gv", "dot"},
        {WritePlace::StateDiagram, "graph.DOT", "dot"},
        {WritePlace::StateDiagram, "diagram.png", "png"},
        {WritePlace::StateDiagram, "states.tikz", "tikz"},
        {WritePlace::StateDiagram, "plain", "svg"},
        {WritePlace::StateDiagram, "m.jff", "svg"},
        {WritePlace::SpaceTime, "run.png", "png"},
        {WritePlace::SpaceTime, "run.gv", "svg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WriteFormatOf(c.Place, c.Name).Id(), c.Id) << c.Name << " " << static_cast<int>(c.Place);
}

// The lists made of the registry read as they did when each was written out.
TEST(FormatRegistry, TextsThatNameEveryFormat)
{
    EXPECT_EQ(UnrecognisedFormatText(),
              "формат файла не узнан: нужен .jff (JFLAP), .yaml или .yml (turingmachine.io) или правила "
              "morphett.info (.txt)");
    MachineDocument document;
    RecordingSink sink;
    EXPECT_EQ(OpenMachine("machine.dat", "no machine", document, sink, OpenWay::Import).Why, UnrecognisedFormatText());
}

// Each format has a fuzzer (the build's list), its seeds and its case folder.
TEST(FormatRegistry, FuzzersSeedsAndCasesFollowTheRegistry)
{
    std::vector<std::string> ids;
    for (const ForeignFormat* f : ForeignFormats())
        ids.push_back(f->Id());
    EXPECT_EQ(Split(TM_FOREIGN_FORMAT_IDS), ids);
    for (const std::string& id : ids) {
        EXPECT_TRUE(fs::is_directory(fs::path(TM_FORMAT_FUZZ_DIR) / ("seeds-" + id))) << id;
        EXPECT_TRUE(fs::is_directory(fs::path(TM_FORMAT_CASES) / id)) << id;
    }
}

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The part of `text` from `from` to the next `to`, empty when absent.
std::string Between(const std::string& text, const std::string& from, const std::string& to)
{
    const size_t a = text.find(from);
    if (a == std::string::npos)
        return {};
    const size_t b = text.find(to, a);
    return text.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

// The documents written by hand (the window's help, the manual pages) name
// every format and every extension the registry offers.
TEST(FormatRegistry, TheHelpAndTheManualPagesNameEveryFormat)
{
    const fs::path source = TM_SOURCE_DIR;
    const std::string help = Slurp(source / "ui/help/Vexmor01.hlp");
    const std::string import = Between(help, "<b>Импорт...</b>", "</li>");
    const std::string exportItem = Between(help, "<b>Экспорт...</b>", "</li>");
    ASSERT_FALSE(import.empty());
    ASSERT_FALSE(exportItem.empty());
    const std::string turing = Slurp(source / "dist/man/turing.1");
    const std::string check = Slurp(source / "dist/man/turing-check.1");
    ASSERT_FALSE(turing.empty());
    ASSERT_FALSE(check.empty());
    for (const ForeignFormat* f : ForeignFormats()) {
        SCOPED_TRACE(f->Id());
        EXPECT_NE(import.find(f->Name()), std::string::npos);
        EXPECT_NE(exportItem.find("<tt>." + f->Extension() + "</tt>"), std::string::npos);
        EXPECT_NE(turing.find(f->Name()), std::string::npos);
        EXPECT_NE(check.find(f->Name()), std::string::npos);
        for (const std::string& ext : f->Extensions()) {
            EXPECT_NE(import.find("<tt>." + ext + "</tt>"), std::string::npos) << ext;
            EXPECT_NE(turing.find("." + ext + " "), std::string::npos) << ext;
            EXPECT_NE(check.find("*." + ext + " "), std::string::npos) << ext;
        }
    }
}

// The help says what each place writes: the Export item every format
// exported, the state diagram's paragraph every format its window saves,
// the space-time diagram's every picture button.
TEST(FormatRegistry, TheHelpNamesWhatEachPlaceWrites)
{
    const std::string help = Slurp(fs::path(TM_SOURCE_DIR) / "ui/help/Vexmor01.hlp");
    const std::string exportItem = Between(help, "<b>Экспорт...</b>", "</li>");
    const std::string stateDiagram = Between(help, "«Сохранить как» записывает диаграмму", "</p>");
    const std::string spaceTime = Between(help, "сколько шагов приходится на строку", "</p>");
    ASSERT_FALSE(exportItem.empty());
    ASSERT_FALSE(stateDiagram.empty());
    ASSERT_FALSE(spaceTime.empty());
    for (const MachineFormat* f : FormatsOfferedIn(WritePlace::Export))
        EXPECT_NE(exportItem.find("<tt>." + f->Extension() + "</tt>"), std::string::npos) << f->Id();
    for (const MachineFormat* f : FormatsOfferedIn(WritePlace::StateDiagram))
        EXPECT_NE(stateDiagram.find(f->Name()), std::string::npos) << f->Id();
    // The buttons in the window's order.
    std::string buttons;
    for (const MachineFormat* f : FormatsOfferedIn(WritePlace::SpaceTime))
        buttons += (buttons.empty() ? "«" : "» и «") + f->Name() + "...";
    EXPECT_NE(spaceTime.find(buttons + "»"), std::string::npos) << buttons;
}

}  // namespace
