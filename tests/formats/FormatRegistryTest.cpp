// The registry of other simulators' formats, listed once here; every other
// list of formats (the fuzzers, the case folders, the dialogs' filters, the
// "not recognised" message, the help and the manual pages) is checked
// against it.
#include "ForeignFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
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
            EXPECT_EQ(ForeignFormatOfName("dir.x/machine." + ext), &f) << ext;
            std::string upper = ext;
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            EXPECT_EQ(ForeignFormatOfName("MACHINE." + upper), &f) << upper;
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
        EXPECT_EQ(DetectForeignFormat("", written.Bytes), &f);
    }
    EXPECT_EQ(DefaultForeignFormat(), formats.front());
    EXPECT_EQ(ForeignFormatById("vx0"), nullptr);
    // Our own files are no format of this registry.
    EXPECT_EQ(ForeignFormatOfName("machine.vx0"), nullptr);
    // morphett.info's other extension, taken but not offered.
    EXPECT_EQ(ForeignFormatOfName("machine.tm"), ForeignFormatById("morphett"));
}

// The lists made of the registry read as they did when each was written out.
TEST(FormatRegistry, TextsThatNameEveryFormat)
{
    EXPECT_EQ(UnrecognisedFormatText(),
              "формат файла не узнан: нужен .jff (JFLAP), .yaml или .yml (turingmachine.io) или правила "
              "morphett.info (.txt)");
    EXPECT_EQ(ForeignExtensionList("*", ", "), "*.jff, *.yaml, *.yml, *.txt");
    EXPECT_EQ(ReadForeignFile("machine.dat", "no machine").Error.Text, UnrecognisedFormatText());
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

}  // namespace
