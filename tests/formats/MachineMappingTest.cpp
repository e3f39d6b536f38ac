// The mapping's own rules beyond the case files: the tape bound, the input
// cut at the tape's end, what the export leaves out.
#include "ForeignFormat.h"
#include "MachineDocument.h"
#include "MachineMapping.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

bool HasNote(const std::vector<std::string>& notes, const std::string& part)
{
    return std::any_of(notes.begin(), notes.end(), [&](const std::string& n) { return n.find(part) != std::string::npos; });
}

ForeignMachine Read(const ForeignFormat& format, const std::string& text)
{
    const ForeignReading r = format.Read(text);
    EXPECT_TRUE(r.Machine) << r.Error.Message();
    return r.Machine ? *r.Machine : ForeignMachine{};
}

TEST(MachineMapping, AMachineThatNeedsMoreTapeOpensAndSaysTheTapeIsBounded)
{
    // Writes ones to the right for ever: unbounded on the other simulator's tape.
    const ForeignMachine m = Read(*ForeignFormatById("morphett"), "0 _ 1 r 0\n");
    const ImportMapping mapped = MapForeignMachine(m, "morphett.info", "forever.txt");
    ASSERT_TRUE(mapped.Machine) << mapped.Error;
    EXPECT_TRUE(HasNote(mapped.Machine->Notes, "лента здесь ограничена 999 клетками"));
    EXPECT_NE(mapped.Machine->Comment.find("лента здесь ограничена"), std::string::npos);

    // One that stops says nothing of the tape.
    const ImportMapping stops = MapForeignMachine(Read(*ForeignFormatById("morphett"), "0 _ 1 r halt\n"), "m", "");
    ASSERT_TRUE(stops.Machine);
    EXPECT_FALSE(HasNote(stops.Machine->Notes, "лента"));
}

TEST(MachineMapping, AnInputLongerThanTheTapeIsCutAndSaidSo)
{
    const std::string yaml = "input: '" + std::string(2000, '1') + "'\nblank: '0'\nstart state: a\ntable:\n  a:\n";
    const ImportMapping mapped = MapForeignMachine(Read(*ForeignFormatById("yaml"), yaml), "YAML", "");
    ASSERT_TRUE(mapped.Machine) << mapped.Error;
    EXPECT_EQ(mapped.Machine->Tape.size(), 999u);
    EXPECT_EQ(mapped.Machine->Tape.back(), '1');
    EXPECT_EQ(mapped.Machine->Tape[8], '\0');
    EXPECT_TRUE(HasNote(mapped.Machine->Notes, "обрезан"));
}

TEST(MachineMapping, StartIsQ1AndTheFirstEndingStateQ0)
{
    const ForeignMachine m = Read(*ForeignFormatById("morphett"),
                                  "a 1 1 r b\nb 1 1 r halt-reject\n0 1 1 r a\n0 _ _ r halt-accept\n");
    const ImportMapping mapped = MapForeignMachine(m, "morphett.info", "");
    ASSERT_TRUE(mapped.Machine) << mapped.Error;
    const auto& names = mapped.Machine->Names;
    const auto number = [&](const std::string& name) {
        for (const auto& [n, q] : names)
            if (n == name)
                return q;
        return -1;
    };
    EXPECT_EQ(number("0"), 1);
    EXPECT_EQ(number("halt-reject"), 0);  // the first ending state the file names
    EXPECT_NE(mapped.Machine->Comment.find("0 → Q1"), std::string::npos) << mapped.Machine->Comment;
    EXPECT_NE(mapped.Machine->Comment.find("halt-accept (Q"), std::string::npos);
    EXPECT_TRUE(HasNote(mapped.Machine->Notes, "приём и отказ здесь не различаются"));
}

TEST(MachineMapping, ImportedMachineIsANewUnchangedDocument)
{
    MachineDocument document;
    document.SetText(DocumentText::Task, "old task");
    document.Commit("typing");
    const ImportMapping mapped =
        MapForeignMachine(Read(*ForeignFormatById("morphett"), "0 1 1 r 0\n0 _ 1 * halt\n"), "m", "");
    ASSERT_TRUE(mapped.Machine);
    LoadImportedMachine(*mapped.Machine, document, "comment");
    EXPECT_FALSE(document.Changed());
    EXPECT_FALSE(document.CanUndo());
    EXPECT_EQ(document.Text(DocumentText::Task), "");
    EXPECT_EQ(document.Text(DocumentText::Comment), "comment");
    ASSERT_TRUE(document.CommandAt(1, 1));
    EXPECT_EQ(CanonicalText(*document.CommandAt(1, 1), document.Alphabet()), "1>1");
    EXPECT_EQ(CanonicalText(*document.CommandAt(1, 0), document.Alphabet()), "1!0");
}

// Every export writes the machine alone: the task statement and the
// comments it leaves out are told, a memo of blank lines is not.
TEST(MachineMapping, ExportSaysTheTextsItLeavesOut)
{
    struct Case {
        const char* task;
        const char* comment;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {"", "", {}},
        {"Прибавить единицу.", "", {"условие задачи не записано"}},
        {"", "Q1 идёт вправо", {"комментарии не записаны"}},
        {"Задача", "и решение", {"условие задачи не записано", "комментарии не записаны"}},
        {"\r\n \r\n", "\t", {}},
        // The memos' own headings (the document's texts are UTF-8 whatever the file's revision).
        {"Условия задачи:", "Комментарии:\r\n", {}},
        {"Условия задачи:\r\nПрибавить единицу.", "Комментарии:\r\nQ1",
         {"условие задачи не записано", "комментарии не записаны"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.task) + "|" + c.comment);
        MachineDocument document;
        document.SetText(DocumentText::Task, c.task);
        document.SetText(DocumentText::Comment, c.comment);
        document.SetCellText(1, 1, "1>1");
        document.Commit("edit");
        EXPECT_EQ(TextsLeftOut(document), c.notes);
        const std::vector<std::string> all = ForeignOfDocument(document).Notes;
        for (const std::string& note : c.notes)
            EXPECT_TRUE(HasNote(all, note)) << note;
    }
}

TEST(MachineMapping, ExportSaysWhatTheFormatCannotKeep)
{
    MachineDocument document;
    document.SetTapeSymbol(2, '1');  // left of the start cell
    document.SetTapeSymbol(9, '1');
    document.SetCellText(1, 1, "1>1");
    document.ToggleStopMark(1, 1);
    document.Commit("edit");
    const ForeignMachine m = ForeignOfDocument(document);
    EXPECT_TRUE(HasNote(m.Notes, "левее начальной"));
    // In the program's own words.
    EXPECT_TRUE(HasNote(m.Notes, "остановочные метки не записаны"));
    EXPECT_FALSE(HasNote(m.Notes, "точки останова"));
    // No texts, nothing said of them.
    EXPECT_FALSE(HasNote(m.Notes, "условие задачи"));
    EXPECT_FALSE(HasNote(m.Notes, "комментарии"));
    EXPECT_EQ(m.Input, std::vector<std::string>{"1"});
    EXPECT_EQ(m.Start, "Q1");
    const ForeignState* q0 = m.FindState("Q0");
    ASSERT_TRUE(q0);
    EXPECT_EQ(q0->End, ForeignEnd::Halt);
    EXPECT_EQ(m.FindState("Q1")->End, ForeignEnd::None);
    // JFLAP keeps no tape, and says so; its halting states are final ones.
    const ForeignWriting jff = ForeignFormatById("jflap")->Write(m);
    EXPECT_TRUE(HasNote(jff.Notes, "лента в файл JFLAP не входит"));
    EXPECT_NE(jff.Bytes.find("name=\"Q0\""), std::string::npos);
}

// Symbols that the file's notation gives another meaning cannot be written.
TEST(MachineMapping, WritersRefuseSymbolsTheirNotationReserves)
{
    ForeignMachine m;
    m.Start = "Q1";
    m.States = {{"Q1", ForeignEnd::None}};
    for (const char* reserved : {"_", "*", ";"}) {
        m.Symbols = {reserved};
        EXPECT_FALSE(ForeignFormatById("morphett")->Write(m).Ok()) << reserved;
    }
    for (const char* reserved : {"~", "\u25A1"}) {
        m.Symbols = {reserved};
        EXPECT_FALSE(ForeignFormatById("jflap")->Write(m).Ok()) << reserved;
    }
    m.Symbols = {"a"};
    m.BlankName = "a";
    EXPECT_FALSE(ForeignFormatById("yaml")->Write(m).Ok());
}

}  // namespace

namespace {

// Names with the characters of the format's quoting read back as they were.
TEST(MachineMapping, YamlQuotesStateNamesAndSymbolsItWrites)
{
    ForeignMachine m;
    m.Start = "it's \"x\" \\";
    m.States = {{m.Start, ForeignEnd::None}, {"#: [b]", ForeignEnd::None}};
    m.Symbols = {"'", "\""};
    m.BlankName = " ";
    m.Transitions = {{m.Start, "'", "\"", ForeignMove::Right, "#: [b]", 0}, {"#: [b]", kBlank, "'", ForeignMove::Left, m.Start, 0}};
    const ForeignWriting w = ForeignFormatById("yaml")->Write(m);
    ASSERT_TRUE(w.Ok());
    const ForeignReading r = ForeignFormatById("yaml")->Read(w.Bytes);
    ASSERT_TRUE(r.Machine) << r.Error.Message() << "\n" << w.Bytes;
    EXPECT_EQ(r.Machine->Start, m.Start);
    EXPECT_EQ(r.Machine->Transitions, m.Transitions);
}

}  // namespace
