// Other simulators' files through the real main window: Файл → Импорт... and
// Экспорт... answered by typing a name, a file dropped on the window, the
// question about a changed machine first, files on disk read back.
#include "Check.h"
#include "CommandLine.h"
#include "Exercise.h"
#include "ForeignFormat.h"
#include "MachineFile.h"
#include "SaveFile.h"
#include "StateTikz.h"
#include "UiTestSupport.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Adds ones to a unary number on a blank of "0": our alphabet as it is.
const QByteArray kUnaryYaml = "input: '111'\n"
                              "blank: '0'\n"
                              "start state: scan\n"
                              "table:\n"
                              "  scan:\n"
                              "    1: R\n"
                              "    0: {write: 1, R: done}\n"
                              "  done:\n";

class ForeignFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartProgram(form, sink));
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { EndProgram(form); }

    QString Path(const QString& name) const { return dir.filePath(name); }

    bool WithDialog(const QString& dialog, const QString& typed, QAction* item)
    {
        return AnswerFileDialog(dialog, typed, [&] { item->trigger(); }, [](QMessageBox* box) { box->reject(); });
    }
    bool Import(const QString& typed) { return WithDialog("ImportDialog", typed, form->MImport); }
    bool Export(const QString& typed) { return WithDialog("ExportDialog", typed, form->MExport); }

    void Drop(const QString& path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &drop);
    }

    QTemporaryDir dir;
    RecordingSink sink;
    std::unique_ptr<TForm1> form;
};

// The whole road: a file of turingmachine.io imported, run, saved as our
// file and read back.
TEST_F(ForeignFiles, ImportedMachineRunsAndSavesAsAnUnnamedMachine)
{
    WriteAll(Path("unary.yaml"), kUnaryYaml);
    ASSERT_TRUE(Import(Path("unary.yaml")));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Машина Тьюринга - БезИмени"));
    EXPECT_TRUE(form->State.FileName.empty());
    EXPECT_EQ(form->SGProg->Cell(2, 2), "1>1");  // Q1, symbol 1
    EXPECT_EQ(form->SGProg->Cell(2, 1), "1>0");  // Q1, blank: on to done, which is Q0
    // From the start cell, numbered 10 (column 9), on.
    EXPECT_EQ(form->SGLenta->Cell(8, 1), "");
    EXPECT_EQ(form->SGLenta->Cell(9, 1), "1");
    EXPECT_EQ(form->SGLenta->Cell(11, 1), "1");
    EXPECT_TRUE(form->MemoCom->toPlainText().contains(QStringLiteral("scan -> Q1")))
        << form->MemoCom->toPlainText().toStdString();
    EXPECT_TRUE(sink.shown.empty()) << sink.shown.front().Text;

    ClickButton(form->ButtonOf(form->TBRunInstant));
    ASSERT_TRUE(PumpUntil([&] { return !sink.shown.empty(); }, 10000));
    EXPECT_EQ(sink.shown.back().Id, MessageId::ProgramDone);
    EXPECT_EQ(form->SGLenta->Cell(12, 1), "1");
    EXPECT_EQ(form->SGLenta->Cell(13, 1), "");

    ASSERT_TRUE(AnswerFileDialog("SaveDialog1", Path("unary"), [&] { ClickButton(form->ButtonOf(form->TBSave)); }));
    const QByteArray saved = ReadAll(Path("unary.vx0"));
    const auto reading = ReadMachineFile(std::string_view(saved.constData(), static_cast<size_t>(saved.size())));
    ASSERT_TRUE(reading.File);
    // Row "0" for every state, then row "1": Q1's cells.
    const int32_t states = reading.File->StateCount;
    EXPECT_EQ(reading.File->Cells[1], "1>0");
    EXPECT_EQ(reading.File->Cells[static_cast<size_t>(states) + 1], "1>1");
}

// Each format's unary increment: imported, a tape typed, run, saved and read back.
TEST_F(ForeignFiles, AMachineOfEachFormatRunsAndSaves)
{
    const std::pair<const char*, QByteArray> files[] = {
        {"unary.jff", "<?xml version=\"1.0\"?><structure><type>turing</type><automaton>"
                      "<state id=\"0\" name=\"q0\"><initial/></state><state id=\"1\" name=\"q1\"><final/></state>"
                      "<transition><from>0</from><to>0</to><read>1</read><write>1</write><move>R</move></transition>"
                      "<transition><from>0</from><to>1</to><read/><write>1</write><move>S</move></transition>"
                      "</automaton></structure>"},
        {"unary.yaml", "blank: ' '\nstart state: q0\ntable:\n  q0:\n    1: R\n    ' ': {write: 1, S: q1}\n  q1:\n"},
        {"unary.txt", "0 1 1 r 0\n0 _ 1 * halt\n"},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        sink.shown.clear();
        WriteAll(Path(name), bytes);
        ASSERT_TRUE(Import(Path(name)));
        // At most what did not carry over: JFLAP's final state accepts, here it only stops.
        for (const auto& shown : sink.shown)
            EXPECT_EQ(shown.Id, MessageId::ImportNotes) << shown.Text;
        sink.shown.clear();
        TypeOnTape(form->SGLenta, 9, '1');
        TypeOnTape(form->SGLenta, 10, '1');
        ClickButton(form->ButtonOf(form->TBRunInstant));
        ASSERT_TRUE(PumpUntil([&] { return !sink.shown.empty(); }, 10000));
        EXPECT_EQ(sink.shown.back().Id, MessageId::ProgramDone);
        EXPECT_EQ(form->SGLenta->Cell(11, 1), "1");
        const QString saved = Path(QString::fromLatin1(name) + QStringLiteral("-saved"));
        ASSERT_TRUE(AnswerFileDialog("SaveDialog1", saved, [&] { ClickButton(form->ButtonOf(form->TBSave)); }));
        const QByteArray file = ReadAll(saved + QStringLiteral(".vx0"));
        const auto reading = ReadMachineFile(std::string_view(file.constData(), static_cast<size_t>(file.size())));
        ASSERT_TRUE(reading.File);
        const auto states = static_cast<size_t>(reading.File->StateCount);
        EXPECT_EQ(reading.File->Cells[1], "1!0");           // Q1 on an empty cell
        EXPECT_EQ(reading.File->Cells[states + 1], "1>1");  // Q1 on a 1
        TestQuestions().answer = SaveAnswer::DontSave;
    }
}

// A machine over letters brings its alphabet, the file's blank its own row,
// and saves as a file that carries the alphabet.
TEST_F(ForeignFiles, AMachineOverLettersBringsItsAlphabet)
{
    WriteAll(Path("a-to-b.txt"), "; a becomes b\n0 a b r 0\n0 b b r 0\n0 _ _ l halt\n");
    ASSERT_TRUE(Import(Path("a-to-b.txt")));
    EXPECT_EQ(form->Document.Alphabet().SymbolsText(), "_ a b");
    EXPECT_EQ(form->Document.Alphabet().Blank(), 0);
    EXPECT_EQ(form->SGProg->Cell(2, 2), "b>1");  // Q1, row of a
    EXPECT_EQ(form->SGProg->Cell(2, 1), " <0");  // Q1, the blank's row

    ASSERT_TRUE(AnswerFileDialog("SaveDialog1", Path("a-to-b"), [&] { ClickButton(form->ButtonOf(form->TBSave)); }));
    EXPECT_TRUE(ReadAll(Path("a-to-b.vx0")).startsWith("Vexmor 02"));
}

TEST_F(ForeignFiles, AFileThatDoesNotMapIsToldWithItsLineAndNothingOpens)
{
    const QString before = form->windowTitle();
    WriteAll(Path("twice.txt"), "0 1 1 r 0\n0 1 0 l 0\n");
    ASSERT_TRUE(Import(Path("twice.txt")));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].Id, MessageId::ImportFailed);
    EXPECT_NE(sink.shown[0].Text.find("twice.txt: строка 2"), std::string::npos) << sink.shown[0].Text;
    EXPECT_NE(sink.shown[0].Text.find("недетерминирована"), std::string::npos);
    EXPECT_EQ(form->SGProg->Cell(2, 2), "");
    EXPECT_EQ(form->windowTitle(), before);
}

// A pipe chosen by mistake is told at once, not read until something writes to it.
TEST_F(ForeignFiles, APipeIsNoFileToImport)
{
    ASSERT_EQ(::mkfifo(Path("pipe.yaml").toLocal8Bit().constData(), 0600), 0);
    EXPECT_FALSE(form->ImportMachineFile(Path("pipe.yaml")));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].Id, MessageId::ImportFailed);
    EXPECT_EQ(sink.shown[0].Text.rfind("Машина не импортирована: pipe.yaml: ", 0), 0u) << sink.shown[0].Text;
}

TEST_F(ForeignFiles, AChangedMachineIsAskedAboutBeforeTheDialog)
{
    TypeOnTape(form->SGLenta, 10, '1');
    TestQuestions().asked.clear();
    TestQuestions().answer = SaveAnswer::Cancel;
    EXPECT_FALSE(Import(Path("none.yaml")));
    EXPECT_EQ(TestQuestions().asked.size(), 1u);
    EXPECT_EQ(form->SGLenta->Cell(10, 1), "1");
    TestQuestions().answer = SaveAnswer::DontSave;
}

TEST_F(ForeignFiles, ExportWritesEachFormatByItsExtension)
{
    WriteAll(Path("unary.yaml"), kUnaryYaml);
    ASSERT_TRUE(Import(Path("unary.yaml")));
    sink.shown.clear();

    // Back into another simulator's file: it reads again as the same machine.
    ASSERT_TRUE(Export(Path("out.jff")));
    const QByteArray jff = ReadAll(Path("out.jff"));
    const ForeignReading again = ForeignFormatById("jflap")->Read(std::string_view(jff.constData(), static_cast<size_t>(jff.size())));
    ASSERT_TRUE(again.Machine) << again.Error.Message();
    EXPECT_EQ(again.Machine->Start, "Q1");
    ASSERT_TRUE(again.Machine->Find("Q1", "1"));
    EXPECT_EQ(again.Machine->Find("Q1", "1")->Move, ForeignMove::Right);
    // JFLAP keeps no tape: the user is told.
    ASSERT_FALSE(sink.shown.empty());
    EXPECT_EQ(sink.shown.back().Id, MessageId::ExportNotes);

    ASSERT_TRUE(Export(Path("table.md")));
    EXPECT_TRUE(ReadAll(Path("table.md")).contains("| `1` |   | `1>1` |"));
    ASSERT_TRUE(Export(Path("table.tex")));
    EXPECT_TRUE(ReadAll(Path("table.tex")).startsWith("\\begin{tabular}"));
    ASSERT_TRUE(Export(Path("states.tikz")));
    EXPECT_TRUE(ReadAll(Path("states.tikz")).contains("\\node[state, initial] (q1)"));
    // A name without an extension takes the chosen kind's, JFLAP's first.
    ASSERT_TRUE(Export(Path("plain")));
    EXPECT_FALSE(ReadAll(Path("plain.jff")).isEmpty());
}

// The whole road for a machine over "0" and "1" without a blank: the
// example model opened, exported to each format through the menu, and each
// saved file checked by the example's exercise as turing-check checks it. A
// written 0 stays a 0, so each passes every case, as the model does.
TEST_F(ForeignFiles, ExportsOfTheIncrementModelPassItsExercise)
{
    const QString examples = QStringLiteral(TM_EXAMPLES_DIR);
    ASSERT_TRUE(WithDialog("OpenDialog1", examples + "/increment-model.vx0", form->MOpen));
    ASSERT_TRUE(form->Document.Alphabet().IsDefault());
    const ExerciseReading exercise = LoadExercise((examples + "/increment.toml").toStdString());
    ASSERT_TRUE(exercise.Exercise) << exercise.Error.ToString();
    for (const char* name : {"increment.jff", "increment.yaml", "increment.txt"}) {
        SCOPED_TRACE(name);
        sink.shown.clear();
        ASSERT_TRUE(Export(Path(name)));
        // Nothing said of the symbols: every one is kept.
        for (const auto& shown : sink.shown)
            EXPECT_EQ(shown.Text.find("пуст"), std::string::npos) << shown.Text;
        const ProgramFileReading reading = ReadProgramFile(Path(name).toStdString());
        ASSERT_TRUE(reading.Program) << reading.Problem;
        const MachineResult result = CheckProgramCases(*exercise.Exercise, *reading.Program, name);
        EXPECT_FALSE(result.Damaged) << result.Problem;
        EXPECT_EQ(result.Passed, 6);
        EXPECT_EQ(result.Failed, 0);
    }
}

// An export is saved as a machine is, through a temporary that a kill
// cannot leave behind, and the leftover of an export that was killed is
// removed by the next one.
TEST_F(ForeignFiles, AnExportLeavesNothingBesideItsFile)
{
    WriteAll(Path("unary.yaml"), kUnaryYaml);
    ASSERT_TRUE(Import(Path("unary.yaml")));
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    WriteAll(QString::fromStdString(SaveLeftoverName(Path("out.tex").toStdString(), static_cast<long>(child))), "cut");
    ASSERT_TRUE(Export(Path("out.tex")));
    EXPECT_TRUE(ReadAll(Path("out.tex")).startsWith("\\begin{tabular}"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"out.tex", "unary.yaml"}));
}

// A student's file of JFLAP 6.4, its states as blocks, over letters: imported,
// run, and exported for a paper (the picture and the table compile with
// pdflatex where TeX is installed) and back to JFLAP, halting in a final state.
TEST_F(ForeignFiles, AJflapFileOfBlocksImportsRunsAndExportsForAPaper)
{
    const QByteArray jff =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?><!--Created with JFLAP 6.4.--><structure>&#13;\n"
        "\t<type>turing</type>&#13;\n\t<automaton>&#13;\n"
        "\t\t<block id=\"0\" name=\"q0\">&#13;\n\t\t\t<tag>Machine0</tag>&#13;\n\t\t\t<x>60.0</x>&#13;\n"
        "\t\t\t<y>80.0</y>&#13;\n\t\t\t<initial/>&#13;\n\t\t</block>&#13;\n"
        "\t\t<block id=\"1\" name=\"q1\">&#13;\n\t\t\t<tag>Machine1</tag>&#13;\n\t\t\t<x>200.0</x>&#13;\n"
        "\t\t\t<y>80.0</y>&#13;\n\t\t\t<final/>&#13;\n\t\t</block>&#13;\n"
        "\t\t<transition>&#13;\n\t\t\t<from>0</from>&#13;\n\t\t\t<to>0</to>&#13;\n\t\t\t<read>\xD0\x94</read>&#13;\n"
        "\t\t\t<write>\xCE\xB1</write>&#13;\n\t\t\t<move>R</move>&#13;\n\t\t</transition>&#13;\n"
        "\t\t<transition>&#13;\n\t\t\t<from>0</from>&#13;\n\t\t\t<to>1</to>&#13;\n\t\t\t<read/>&#13;\n"
        "\t\t\t<write>\xD0\x94</write>&#13;\n\t\t\t<move>L</move>&#13;\n\t\t</transition>&#13;\n"
        "\t\t<Machine0/>&#13;\n\t\t<Machine1/>&#13;\n\t</automaton>&#13;\n</structure>";
    WriteAll(Path("student.jff"), jff);
    ASSERT_TRUE(Import(Path("student.jff")));
    // Read, with the one note that JFLAP's acceptance is a plain halt here.
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown.back().Id, MessageId::ImportNotes) << sink.shown.back().Text;
    EXPECT_EQ(form->SGProg->Cell(2, 2), "\xCE\xB1>1");  // Q1 on Д
    sink.shown.clear();
    // On the empty tape: Д written on the start cell, then the halt.
    ClickButton(form->ButtonOf(form->TBRunInstant));
    ASSERT_TRUE(PumpUntil([&] { return !sink.shown.empty(); }, 10000));
    EXPECT_EQ(sink.shown.back().Id, MessageId::ProgramDone);
    ASSERT_EQ(form->SGLenta->Cell(9, 1).size(), 1u);  // the grid holds the symbol's code
    EXPECT_EQ(form->Document.Alphabet().CellText(form->SGLenta->Cell(9, 1)[0]), "\xD0\x94");
    sink.shown.clear();

    ASSERT_TRUE(Export(Path("states.tikz")));
    ASSERT_TRUE(Export(Path("table.tex")));
    ASSERT_TRUE(Export(Path("table.md")));
    const QByteArray tikz = ReadAll(Path("states.tikz"));
    const QByteArray table = ReadAll(Path("table.tex"));
    for (const QByteArray& tex : {tikz, table}) {
        EXPECT_FALSE(tex.contains("\xE2\x96\xA1")) << tex.toStdString();  // no "□"
        EXPECT_TRUE(tex.contains("\\textvisiblespace{}")) << tex.toStdString();
        EXPECT_TRUE(tex.contains("\\tmsymbol{0414}{\xD0\x94}")) << tex.toStdString();
        EXPECT_TRUE(tex.contains("\\ensuremath{\\alpha}")) << tex.toStdString();
    }
    EXPECT_TRUE(ReadAll(Path("table.md")).contains("| `\xD0\x94` |   | `\xCE\xB1>1` |"));
    if (std::system("command -v pdflatex > /dev/null 2>&1") == 0) {
        WriteAll(Path("paper.tex"), "\\documentclass{article}\n\\usepackage{tikz}\n\\usetikzlibrary{automata,arrows.meta}\n"
                                    "\\begin{document}\n" + tikz + "\n\n" + table + "\\end{document}\n");
        const QByteArray command = "cd '" + dir.path().toUtf8() +
                                   "' && pdflatex -interaction=nonstopmode -halt-on-error paper.tex > log.txt 2>&1";
        EXPECT_EQ(std::system(command.constData()), 0) << ReadAll(Path("log.txt")).toStdString();
    }

    // Back to JFLAP: q0 halts on α with no command; there it is a step into a final state.
    ASSERT_TRUE(Export(Path("again.jff")));
    const QByteArray again = ReadAll(Path("again.jff"));
    const ForeignReading read = ForeignFormatById("jflap")->Read(std::string_view(again.constData(), static_cast<size_t>(again.size())));
    ASSERT_TRUE(read.Machine) << read.Error.Message();
    const ForeignTransition* halt = read.Machine->Find("Q1", "\xCE\xB1");
    ASSERT_TRUE(halt) << again.toStdString();
    EXPECT_EQ(halt->Move, ForeignMove::Stay);
    EXPECT_EQ(halt->Write, "\xCE\xB1");
    ASSERT_TRUE(read.Machine->FindState(halt->To));
    EXPECT_EQ(read.Machine->FindState(halt->To)->End, ForeignEnd::Accept);
}

// The task typed into the window goes into none of the exports, and each
// says so after writing its file.
TEST_F(ForeignFiles, EachExportTellsThatTheTaskIsLeftOut)
{
    ClickCell(form->SGProg, 2, 2);
    Type(QApplication::focusWidget(), QStringLiteral("1>1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    form->MemoDano->setFocus();
    Type(form->MemoDano, QStringLiteral("Идти вправо по единицам."));
    ASSERT_TRUE(form->MemoDano->toPlainText().contains(QStringLiteral("Идти вправо")));
    for (const char* name : {"out.jff", "out.yaml", "out.txt", "table.tex", "table.md", "states.tikz"}) {
        SCOPED_TRACE(name);
        sink.shown.clear();
        ASSERT_TRUE(Export(Path(name)));
        ASSERT_FALSE(sink.shown.empty());
        EXPECT_EQ(sink.shown.back().Id, MessageId::ExportNotes);
        EXPECT_NE(sink.shown.back().Text.find("условие задачи не записано"), std::string::npos) << sink.shown.back().Text;
    }
}

TEST_F(ForeignFiles, ADroppedFileOpensAsImportOrOpenWould)
{
    WriteAll(Path("unary.yaml"), kUnaryYaml);
    Drop(Path("unary.yaml"));
    EXPECT_EQ(form->SGProg->Cell(2, 2), "1>1");

    // Our own file opens as Open opens it, and takes its name.
    ASSERT_TRUE(AnswerFileDialog("SaveDialog1", Path("mine"), [&] { form->MSaveAs->trigger(); }));
    form->MNew->trigger();
    EXPECT_EQ(form->SGProg->Cell(2, 2), "");
    Drop(Path("mine.vx0"));
    EXPECT_EQ(form->SGProg->Cell(2, 2), "1>1");
    EXPECT_EQ(QString::fromStdString(form->State.FileName), Path("mine.vx0"));
}

// Every way in opens through the registry: our file is known by its
// signature under any name and opens named; a JFLAP file named as XML is
// known by its content where a file comes in as an import (Импорт..., a
// drop) and is no file of ours to Open and the command line; a damaged file
// of ours is told and leaves the machine as it was, whichever way it comes.
TEST_F(ForeignFiles, EveryWayInChoosesTheFormatByTheRegistry)
{
    const QByteArray jflap = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><structure><type>turing</type><automaton>"
                             "<state id=\"0\" name=\"q0\"><initial/></state>"
                             "<state id=\"1\" name=\"q1\"><final/></state>"
                             "<transition><from>0</from><to>1</to><read>1</read><write>1</write><move>R</move>"
                             "</transition></automaton></structure>";
    WriteAll(Path("a.xml"), jflap);
    form->SGProg->SetCell(1, 1, "1<1");
    ASSERT_TRUE(AnswerFileDialog("SaveDialog1", Path("ours.vx0"), [&] { form->MSaveAs->trigger(); }));
    const QByteArray ours = ReadAll(Path("ours.vx0"));
    ASSERT_FALSE(ours.isEmpty());
    WriteAll(Path("ours.bak"), ours);
    WriteAll(Path("ours.txt"), ours);
    WriteAll(Path("cut.vx0"), ours.left(ours.size() / 2));

    struct Way {
        const char* Name;
        bool Imports;  // a file of no format's name is known by its content
        std::function<void(const QString&)> Open;
    };
    const std::vector<Way> ways{
        {"Открыть", false,
         [&](const QString& path) { AnswerFileDialog("OpenDialog1", path, [&] { form->MOpen->trigger(); }); }},
        {"Импорт", true, [&](const QString& path) { Import(path); }},
        {"drop", true, [&](const QString& path) { Drop(path); }},
        {"command line", false, [&](const QString& path) { OpenStartFile(*form, path); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.Name);
        for (const char* name : {"ours.bak", "ours.txt"}) {
            form->MNew->trigger();
            sink.shown.clear();
            way.Open(Path(name));
            EXPECT_EQ(form->SGProg->Cell(1, 1), "1<1") << name;
            EXPECT_EQ(QString::fromStdString(form->State.FileName), Path(name));
            EXPECT_TRUE(sink.shown.empty()) << sink.shown.front().Text;
        }

        sink.shown.clear();
        way.Open(Path("a.xml"));
        if (way.Imports) {
            EXPECT_EQ(form->SGProg->Cell(2, 2), "1>0");  // Q1, the start, reads "1" and stops in Q0
            EXPECT_TRUE(form->State.FileName.empty());
            EXPECT_TRUE(form->MemoCom->toPlainText().contains(QStringLiteral("a.xml")));
        } else {
            EXPECT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::BadFileFormat});
            EXPECT_EQ(form->SGProg->Cell(1, 1), "1<1");
            EXPECT_EQ(QString::fromStdString(form->State.FileName), Path("ours.txt"));
        }

        sink.shown.clear();
        const std::string before = form->State.FileName;
        const std::string cell = form->SGProg->Cell(2, 2);
        way.Open(Path("cut.vx0"));
        EXPECT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::BadFileFormat});
        EXPECT_EQ(form->SGProg->Cell(2, 2), cell);
        EXPECT_EQ(form->State.FileName, before);
    }
}

// Each format of the Export dialog, chosen among its filters and given a
// name without an extension: the file takes the format's extension and is
// what the registry's writer makes of the machine (the state diagram in
// TikZ laid out for a page).
TEST_F(ForeignFiles, EachExportChosenInTheDialogWritesItsOwnKindOfFile)
{
    form->Document.SetCellText(1, 1, "1>0");  // Q1 on "1": on to Q0, which stops
    const std::vector<const MachineFormat*> offered = FormatsOfferedIn(WritePlace::Export);
    ASSERT_GT(offered.size(), 5u);
    for (size_t i = 0; i < offered.size(); ++i) {
        const MachineFormat& f = *offered[i];
        SCOPED_TRACE(f.Id());
        const QString bare = Path(QStringLiteral("export-%1").arg(i));
        bool answered = false;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                box->reject();
                return;
            }
            QFileDialog* dialog = ShownFileDialog(QStringLiteral("ExportDialog"));
            if (!dialog || answered)
                return;
            answered = true;
            ChooseFilter(dialog, QString::fromStdString(f.Filter(WritePlace::Export)));
            EnterFileName(dialog, bare);
        });
        timer.start();
        form->MExport->trigger();
        timer.stop();
        if (QFileDialog* dialog = ShownFileDialog(QStringLiteral("ExportDialog")))
            dialog->reject();
        ASSERT_TRUE(answered);
        const QByteArray bytes = ReadAll(bare + "." + QString::fromStdString(f.Extension()));
        ASSERT_FALSE(bytes.isEmpty());
        const std::string made = f.WritesMachine() ? f.WriteMachine(form->Document).Bytes : DocumentTikz(form->Document);
        EXPECT_EQ(bytes.toStdString(), made);
        if (f.Reads()) {
            EXPECT_EQ(ReadFormatOf("", bytes.toStdString()), &f) << "known by its content";
        }
    }
    for (const RecordingSink::Shown& m : sink.shown)
        EXPECT_NE(m.Id, MessageId::ExportFailed) << m.Text;
}

}  // namespace
