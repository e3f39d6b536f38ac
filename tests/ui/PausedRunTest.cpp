// What the window lets the user do while a run is paused, each command
// against the run's tape: the run goes on over the tape the command left, and
// undo stays off until the run is closed, a save included.
#include "CheckResultsWindow.h"
#include "MachineFile.h"
#include "UiTestSupport.h"
#include "Unit1Check.h"
#include "Unit1Run.h"

#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Cells 9 to 13 of the document's tape (the start cell and the four after
// it) as the letters they hold, '.' for an empty cell.
std::string Cells(const MachineDocument& d)
{
    std::string out;
    for (int c = 9; c <= 13; ++c) {
        const char code = d.Tape()[static_cast<size_t>(c)];
        out += code == '\0' ? '.' : code;
    }
    return out;
}

std::string FileCells(const MachineFile& file)
{
    std::string out(5, '.');
    for (int32_t i = 0; i < file.MainTape.Count; ++i) {
        const int32_t at = file.MainTape.Positions[static_cast<size_t>(i)];
        if (at >= 9 && at <= 13)
            out[static_cast<size_t>(at - 9)] = file.MainTape.Symbols[static_cast<size_t>(i)];
    }
    return out;
}

std::optional<MachineFile> ReadBack(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    return ReadMachineFile(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))).File;
}

class PausedRun : public MainWindow {
public:
    // The rows of the table below give their commands through these.
    using MainWindow::Click;
    using MainWindow::form;
    using MainWindow::Table;
    using MainWindow::Tape;

protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        ASSERT_TRUE(dir.isValid());
        // a and b become b going right; the blank stops in Q0.
        ASSERT_TRUE(form->Alphabet->Apply(*TapeAlphabet::FromText("a b _", "_")));
        TypeCommand(2, 1, "b>1");
        TypeCommand(2, 2, "b>1");
        TypeCommand(2, 3, "_!0");
        const char* word = "abba";
        for (int i = 0; i < 4; ++i)
            TypeOnTape(Tape(), 9 + i, word[i]);
        ASSERT_EQ(Cells(form->Document), "abba.");
        form->MFast->trigger();
        // The first step shows the start cell, the next three write b over it and two more.
        for (int i = 0; i < 4; ++i)
            Click(form->TBTrace);
        ASSERT_TRUE(form->Run->Running());
        ASSERT_EQ(Cells(form->Document), "bbba.");
        ASSERT_EQ(form->Document.StartCell(), 12);
        ASSERT_TRUE(sink.shown.empty());
    }

public:
    void TypeCommand(int col, int row, const QString& text)
    {
        ClickCell(Table(), col, row);
        for (QChar ch : text)
            Type(QApplication::focusWidget(), QString(ch));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    // Every way to undo or redo is off.
    void ExpectNoUndo(const char* when)
    {
        for (QAction* a : {form->MUndo, form->TBUndo, form->MRedo, form->TBRedo})
            EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString() << " " << when;
    }

    bool SaveAs(const QString& path)
    {
        return AnswerFileDialog(QStringLiteral("SaveDialog1"), path, [&] { form->MSaveAs->trigger(); });
    }

    QTemporaryDir dir;
};

// A command given while the run is paused, and the tape at the run's end.
struct PauseCommand {
    const char* name;
    std::function<void(PausedRun&)> give;
    std::string tapeAtEnd;
};

void PrintTo(const PauseCommand& row, std::ostream* out) { *out << row.name; }

class EveryPauseCommand : public PausedRun, public testing::WithParamInterface<PauseCommand> {};

TEST_P(EveryPauseCommand, LeavesUndoOffAndTheRunGoesOnOverItsTape)
{
    const PauseCommand& row = GetParam();
    row.give(*this);
    ReactivateWindowOf(form.get());
    // Ctrl+Z and Ctrl+Y in between change nothing either.
    const std::string before = form->Document.Tape();
    QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(form.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(form->Document.Tape(), before);
    EXPECT_TRUE(form->Run->Running());
    EXPECT_TRUE(form->Document.RunOpen());
    ExpectNoUndo("after the command");

    sink.shown.clear();
    Click(form->TBRun);
    ASSERT_TRUE(PumpUntil([&] { return form->TBReturn->isEnabled(); }, 20000));
    EXPECT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::ProgramDone});
    EXPECT_EQ(Cells(form->Document), row.tapeAtEnd);
    ExpectNoUndo("at the run's end");

    // Saved now, the file holds what the run left; the run's work is one
    // action, and undo takes the machine back to before the run.
    const QString path = dir.filePath("end.vx0");
    ASSERT_TRUE(SaveAs(path));
    ReactivateWindowOf(form.get());
    const auto saved = ReadBack(path);
    ASSERT_TRUE(saved);
    EXPECT_EQ(FileCells(*saved), row.tapeAtEnd);
    EXPECT_FALSE(form->MachineChanged());
    ASSERT_TRUE(form->MUndo->isEnabled());
    while (form->MUndo->isEnabled() && form->MUndo->text() != QStringLiteral("Отменить: ввод на ленте"))
        form->MUndo->trigger();
    EXPECT_EQ(Cells(form->Document), "abba.") << "back before the run";
}

// The rows. A symbol typed on the tape behind the carriage stays; one typed
// at the carriage is overwritten by the pending command.
const PauseCommand kPauseCommands[] = {
    {"SaveAs",
     [](PausedRun& t) {
         const QString path = t.dir.filePath("paused.vx0");
         ASSERT_TRUE(t.SaveAs(path));
         const auto saved = ReadBack(path);
         ASSERT_TRUE(saved);
         EXPECT_EQ(FileCells(*saved), "bbba.") << "the run's tape as it stands";
         EXPECT_FALSE(t.form->MachineChanged());
     },
     "bbbb."},
    {"SaveAsTwice",
     [](PausedRun& t) {
         ASSERT_TRUE(t.SaveAs(t.dir.filePath("first.vx0")));
         ReactivateWindowOf(t.form.get());
         t.Click(t.form->TBTrace);
         EXPECT_TRUE(t.form->MachineChanged()) << "a step after the save";
         ASSERT_TRUE(t.SaveAs(t.dir.filePath("second.vx0")));
         const auto saved = ReadBack(t.dir.filePath("second.vx0"));
         ASSERT_TRUE(saved);
         EXPECT_EQ(FileCells(*saved), "bbbb.");
     },
     "bbbb."},
    {"TaskMemo",
     [](PausedRun& t) {
         t.form->MemoDano->setFocus();
         Type(t.form->MemoDano, QStringLiteral("x"));
     },
     "bbbb."},
    {"CommentMemo",
     [](PausedRun& t) {
         t.form->MemoCom->setFocus();
         Type(t.form->MemoCom, QStringLiteral("y"));
     },
     "bbbb."},
    {"TapeBehindTheCarriage", [](PausedRun& t) { TypeOnTape(t.Tape(), 10, 'a'); }, "babb."},
    {"TapeAtTheCarriage", [](PausedRun& t) { TypeOnTape(t.Tape(), 12, 'b'); }, "bbbb."},
    {"TapeCleared",
     [](PausedRun& t) {
         TypeOnTape(t.Tape(), 13, 'a');
         t.Click(t.form->TBClearLenta);
         EXPECT_EQ(Cells(t.form->Document), ".....");
     },
     "...b."},
    {"TableCell", [](PausedRun& t) { t.TypeCommand(3, 1, "a<2"); }, "bbbb."},
    {"StopMark",
     [](PausedRun& t) {
         ClickCell(t.Table(), 3, 1);
         t.Click(t.form->TBSetPause);
     },
     "bbbb."},
    {"StepBack", [](PausedRun& t) { t.Click(t.form->TBStepBack); }, "bbbb."},
    {"CommandsARunTakesAway",
     [](PausedRun& t) {
         auto* check = t.form->findChild<Form1Check*>(QStringLiteral("Form1Check"));
         ASSERT_TRUE(check);
         for (QAction* a : {t.form->MNew, t.form->TBNew, t.form->MOpen, t.form->TBOpen, t.form->MSave, t.form->TBSave,
                            t.form->MImport, t.form->MExport, t.form->MAlphabet, check->MNewFromExercise}) {
             EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
             a->trigger();
         }
         EXPECT_TRUE(t.form->Run->Running());
     },
     "bbbb."},
    {"DroppedFile",
     [](PausedRun& t) {
         const QString path = t.dir.filePath("other.vx0");
         {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray::fromStdString(WriteMachineFile(t.form->CaptureMachine())));
         }
         QMimeData data;
         data.setUrls({QUrl::fromLocalFile(path)});
         QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(t.form.get(), &drop);
     },
     "bbbb."},
    {"CheckedByAnExercise",
     [](PausedRun& t) {
         auto* check = t.form->findChild<Form1Check*>(QStringLiteral("Form1Check"));
         ASSERT_TRUE(check);
         ASSERT_TRUE(AnswerFileDialog("CheckOpenDialog", QStringLiteral(TM_EXAMPLES_DIR "/replace-ab.toml"),
                                      [&] { check->MCheckExercise->trigger(); }));
         ASSERT_TRUE(PumpUntil([&] { return !check->Checking() && check->Results->isVisible(); }, 60000));
         // A case's input would replace the run's tape.
         auto* load = check->Results->findChild<QPushButton*>(QStringLiteral("BLoadCase"));
         ASSERT_TRUE(load);
         check->Results->CheckCases->setCurrentCell(0, 0);
         EXPECT_FALSE(load->isEnabled());
         check->Results->BLoadCaseClick();
         EXPECT_EQ(Cells(t.form->Document), "bbba.");
         check->Results->hide();
     },
     "bbbb."},
    {"CloseCancelled",
     [](PausedRun& t) {
         TestQuestions().answer = SaveAnswer::Cancel;
         EXPECT_FALSE(t.form->close());
         EXPECT_EQ(TestQuestions().asked.size(), 1u);
     },
     "bbbb."},
};

INSTANTIATE_TEST_SUITE_P(Commands, EveryPauseCommand, testing::ValuesIn(kPauseCommands),
                         [](const testing::TestParamInfo<PauseCommand>& info) { return info.param.name; });

// The road of the report: a save while paused, then two steps. Undo was on
// after the save and took the window's tape back under the run.
TEST_F(PausedRun, ASaveKeepsTheRunOpenAndTwoStepsEndIt)
{
    ASSERT_TRUE(SaveAs(dir.filePath("paused.vx0")));
    ReactivateWindowOf(form.get());
    ExpectNoUndo("after the save");
    EXPECT_EQ(form->MUndo->text().toStdString(), "Отменить");
    form->MUndo->trigger();
    EXPECT_EQ(Cells(form->Document), "bbba.");
    Click(form->TBTrace);
    Click(form->TBTrace);
    EXPECT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::ProgramDone});
    EXPECT_EQ(Cells(form->Document), "bbbb.");
    EXPECT_TRUE(form->MachineChanged());

    // Return after the save is an edit, as after a run closed by a save:
    // undone, the tape as the run left it; then the run's steps since the
    // save, back to the saved machine; then the steps before it.
    Click(form->TBReturn);
    EXPECT_EQ(Cells(form->Document), "abba.");
    ASSERT_TRUE(form->MUndo->isEnabled());
    EXPECT_EQ(form->MUndo->text().toStdString(), "Отменить: возврат ленты");
    form->MUndo->trigger();
    EXPECT_EQ(Cells(form->Document), "bbbb.");
    EXPECT_EQ(form->MUndo->text().toStdString(), "Отменить: выполнение программы");
    form->MUndo->trigger();
    EXPECT_EQ(Cells(form->Document), "bbba.");
    EXPECT_FALSE(form->MachineChanged()) << "the machine as saved";
    EXPECT_EQ(form->MUndo->text().toStdString(), "Отменить: выполнение программы");
    form->MUndo->trigger();
    EXPECT_EQ(Cells(form->Document), "abba.");
}

// A save while a run goes on at speed leaves undo off too.
TEST_F(PausedRun, ASaveDuringAContinuousRunKeepsUndoOff)
{
    // Back and forth over the carriage's cell and the next without end.
    TypeCommand(2, 3, "_<2");
    TypeCommand(3, 2, "b>1");
    Click(form->TBRun);
    ASSERT_TRUE(PumpUntil([&] { return form->Run->Steps() > 20; }, 20000));
    ASSERT_TRUE(SaveAs(dir.filePath("running.vx0")));
    ReactivateWindowOf(form.get());
    EXPECT_TRUE(form->Run->Control.WorkerActive());
    ExpectNoUndo("while the run goes on");
    Click(form->TBStop);
    ASSERT_TRUE(PumpUntil([&] { return !form->Run->Control.WorkerActive(); }, 20000));
    ExpectNoUndo("after Stop");
}

}  // namespace
