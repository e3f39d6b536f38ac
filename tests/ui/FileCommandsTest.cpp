// The file commands through the real main window: tool bar and menu, the two
// dialogs answered by typing a name, files on disk read back.
#include "MachineFile.h"
#include "SaveFile.h"
#include "TextCodec.h"
#include "UiTestSupport.h"
#include "Unit1Run.h"
#include "Unit2.h"
#include "Unit1Tape.h"
#include "FailingWrites.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>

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

QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

// Records each message with whether a file dialog was still on the screen.
class DialogAwareSink : public RecordingSink {
public:
    void Show(MessageId id, const MessageArgs& args) override
    {
        RecordingSink::Show(id, args);
        overDialog.push_back(ShownFileDialog("OpenDialog1") || ShownFileDialog("SaveDialog1"));
    }
    std::vector<bool> overDialog;
};

class FileCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartProgram(form, sink));
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { EndProgram(form); }

    QString Path(const QString& name) const { return dir.filePath(name); }
    QString Caption() const { return form->windowTitle(); }
    QString FileName() const { return QString::fromStdString(form->Files->FileName()); }

    void Click(QAction* action) { ClickButton(form->ButtonOf(action)); }

    // Runs a command that may open a dialog and types the name into it (see
    // AnswerFileDialog). Any box the dialog itself raises (such as
    // "replace?") is counted and answered No.
    bool WithDialog(const QString& dialog, const QString& typed, const std::function<void()>& command)
    {
        return AnswerFileDialog(dialog, typed, command, [&](QMessageBox* box) {
            ++dialogBoxes;
            box->reject();
        });
    }

    bool SaveAs(const QString& typed)
    {
        return WithDialog("SaveDialog1", typed, [&] { form->MSaveAs->trigger(); });
    }
    bool Open(const QString& typed) { return WithDialog("OpenDialog1", typed, [&] { Click(form->TBOpen); }); }

    void TypeOnTape(int cell, char symbol) { ::TypeOnTape(form->SGLenta, cell, symbol); }

    // Each key goes where the focus is when it is pressed: the first opens the editor.
    void TypeCommand(int col, int row, const QString& text)
    {
        ClickCell(form->SGProg, col, row);
        for (QChar ch : text)
            Type(QApplication::focusWidget(), QString(ch));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    QTemporaryDir dir;
    DialogAwareSink sink;
    std::unique_ptr<TForm1> form;
    int dialogBoxes = 0;
};

// The bytes of a new machine saved at once.
QByteArray NewMachineBytes()
{
    QByteArray bytes = "Vexmor 01 15 " + Bytes(ToCp1251(QStringLiteral("Условия задачи:"))) + " 12 " +
                       Bytes(ToCp1251(QStringLiteral("Комментарии:"))) + " 0 0 0 0 0 0 9 ";
    for (int i = 0; i < 100; ++i)
        bytes += "-1 ";
    bytes += "4 ";
    for (int i = 0; i < 8; ++i)
        bytes += "!! ";
    return bytes;
}

TEST_F(FileCommands, SaveOnANewMachineOpensTheDialogThenSavesWithout)
{
    EXPECT_EQ(Caption(), QStringLiteral("Машина Тьюринга - БезИмени"));
    EXPECT_TRUE(WithDialog("SaveDialog1", Path("first"), [&] { Click(form->TBSave); }));
    const QString saved = Path("first.vx0");
    EXPECT_EQ(FileName(), saved);
    EXPECT_EQ(Caption(), QStringLiteral("Машина Тьюринга - ") + saved);
    EXPECT_EQ(ReadAll(saved), NewMachineBytes());

    TypeOnTape(9, '1');
    EXPECT_FALSE(WithDialog("SaveDialog1", Path("other"), [&] { form->MSave->trigger(); }));
    EXPECT_EQ(FileName(), saved);
    EXPECT_TRUE(ReadAll(saved).contains(": 1 1 9 0 1 0 1 0 9 "));
    EXPECT_FALSE(QFile::exists(Path("other.vx0")));
    EXPECT_TRUE(sink.shown.empty());
}

// The dialogs are made when they are run and go when they close: none is
// built at start-up, and none is left reading a folder between uses.
TEST_F(FileCommands, FileDialogsExistOnlyWhileTheyRun)
{
    const auto dialogs = [] {
        int count = 0;
        for (QWidget* w : QApplication::allWidgets())
            count += qobject_cast<QFileDialog*>(w) != nullptr;
        return count;
    };
    EXPECT_EQ(dialogs(), 0);
    EXPECT_TRUE(form->findChildren<QFileSystemModel*>().isEmpty());

    // The whole road: a tape typed, saved through the dialog, the file on
    // disk, a new machine, the file opened again through the other dialog.
    TypeOnTape(12, '1');
    ASSERT_TRUE(SaveAs(Path("road")));
    EXPECT_TRUE(ReadAll(Path("road.vx0")).contains(": 1 1 12 "));
    EXPECT_EQ(dialogs(), 0);
    Click(form->TBNew);
    EXPECT_EQ(form->SGLenta->Cell(12, 1), "");
    ASSERT_TRUE(Open(Path("road.vx0")));
    EXPECT_EQ(FileName(), Path("road.vx0"));
    EXPECT_EQ(form->SGLenta->Cell(12, 1), "1");
    EXPECT_EQ(dialogs(), 0);
    EXPECT_TRUE(form->findChildren<QFileSystemModel*>().isEmpty());
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(FileCommands, SaveAsNames)
{
    struct Case {
        QString typed;
        QString saved;
    };
    WriteAll(Path("notes.txt.vx0"), "old");
    const std::vector<Case> cases = {
        {"plain", "plain.vx0"},              // the dialog's default extension
        {"notes.txt", "notes.txt.vx0"},      // another extension: ".vx0" behind it, an old file replaced unasked
        {"UPPER.VX0", "UPPER.VX0"},          // ".vx0" in any letter case stays as it is
        {"Mixed.vX0", "Mixed.vX0"},
        {"dotted.vx0.bak", "dotted.vx0.bak.vx0"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(SaveAs(Path(c.typed))) << c.typed.toStdString();
        EXPECT_EQ(FileName(), Path(c.saved)) << c.typed.toStdString();
        EXPECT_EQ(Caption(), QStringLiteral("Машина Тьюринга - ") + Path(c.saved));
        EXPECT_EQ(ReadAll(Path(c.saved)), NewMachineBytes()) << c.typed.toStdString();
    }
    EXPECT_EQ(dialogBoxes, 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 5);

    // Cancel writes nothing and changes no name.
    EXPECT_TRUE(SaveAs(QString()));
    EXPECT_EQ(FileName(), Path("dotted.vx0.bak.vx0"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 5);
}

TEST_F(FileCommands, OpenOfABadFileKeepsNameCaptionAndMachine)
{
    ASSERT_TRUE(SaveAs(Path("good")));
    TypeOnTape(10, '1');
    const QString caption = Caption();

    QByteArray truncated = NewMachineBytes();
    truncated.chop(10);
    WriteAll(Path("signature.vx0"), "Vexmor 02 " + NewMachineBytes().mid(10));
    WriteAll(Path("truncated.vx0"), truncated);
    WriteAll(Path("empty.vx0"), "");
    // A pipe is no machine file: it is refused at once instead of holding the
    // window until something writes to it. Should a reader wait on it, the
    // writer below frees it after a while and the test fails.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.vx0")).constData(), 0600), 0);
    std::atomic<bool> done{false};
    std::atomic<bool> freed{false};
    std::thread writer([&] {
        for (int waited = 0; waited < 200 && !done; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (done)
            return;
        const int fd = ::open(QFile::encodeName(Path("pipe.vx0")).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            freed = true;
            ::close(fd);
        }
    });
    for (const char* bad : {"signature.vx0", "truncated.vx0", "empty.vx0", "pipe.vx0"}) {
        sink.shown.clear();
        sink.overDialog.clear();
        EXPECT_TRUE(Open(Path(bad)));
        ASSERT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::BadFileFormat}) << bad;
        EXPECT_EQ(sink.shown[0].Text, "Неверный формат файла");
        EXPECT_TRUE(sink.overDialog[0]) << bad;
        EXPECT_EQ(ShownFileDialog("OpenDialog1"), nullptr);
        EXPECT_EQ(FileName(), Path("good.vx0"));
        EXPECT_EQ(Caption(), caption);
        EXPECT_EQ(form->SGLenta->Cell(10, 1), "1");
        EXPECT_EQ(form->Tape->Extent().First, 10);
    }
    done = true;
    writer.join();
    EXPECT_FALSE(freed) << "the pipe held the window until it was written to";
}

TEST_F(FileCommands, OpenOfAGoodFileReportsItsBadCellsOverTheDialog)
{
    std::string file = "Vexmor 01 2 ab 0  2 11 9 10 1 7 3 1 0 1 1 12 1 1 1 2 ";
    for (int i = 0; i < 98; ++i)
        file += "-1 ";
    file += "4 1>7 0>1 !!x !! !! zz !! 0<3 ";
    WriteAll(Path("cells.vx0"), Bytes(file));

    EXPECT_TRUE(Open(Path("cells.vx0")));
    EXPECT_EQ(sink.Ids(), (std::vector<MessageId>{MessageId::UndefinedState, MessageId::SyntaxError}));
    EXPECT_EQ(sink.overDialog, (std::vector<bool>{true, true}));
    EXPECT_EQ(FileName(), Path("cells.vx0"));
    EXPECT_EQ(Caption(), QStringLiteral("Машина Тьюринга - ") + Path("cells.vx0"));
    EXPECT_EQ(form->MemoDano->toPlainText(), QStringLiteral("ab\n"));
    EXPECT_EQ(form->MemoCom->toPlainText(), QString());
    EXPECT_EQ(form->SGLenta->Cell(9, 1), "1");
    EXPECT_EQ(form->SGLenta->Cell(10, 1), "1");
    EXPECT_EQ(form->StatusPanelText(0), QStringLiteral("мин 10"));
    EXPECT_EQ(form->Document.StartCell(), 12);
    EXPECT_EQ(form->SGLenta->Col(), 12);
    EXPECT_TRUE(form->TBSaveLenta->isEnabled());
    EXPECT_FALSE(form->TBRestoreLenta->isEnabled());
    EXPECT_TRUE(form->TBClearLenta->isEnabled());
    EXPECT_TRUE(form->TBShowLenta->isEnabled());
    EXPECT_TRUE(form->Document.Buffer().Valid);
    EXPECT_EQ(form->Document.Buffer().Positions, std::vector<int32_t>{3});
    EXPECT_EQ(form->SGProg->Cell(1, 1), "");     // Q7 does not exist
    EXPECT_EQ(form->SGProg->Cell(2, 1), "0>1");
    EXPECT_EQ(form->SGProg->Cell(2, 2), "");     // "zz"
    EXPECT_EQ(form->SGProg->Cell(4, 2), "0<3");
    // The erased Q0 cell lost its stop mark; the other one stays.
    EXPECT_EQ(form->Document.StopMarks().Find(1, 1), -1);
    EXPECT_EQ(form->Document.StopMarks().Find(1, 2), 1);
}

TEST_F(FileCommands, ATableOfBadCellsGivesAFewBoxesAndOneThatCountsTheRest)
{
    // 500 states, every cell bad: syntax errors in the row of "0", states
    // beyond the table in the row of "1".
    std::string file = "Vexmor 01 0  0  0 0 0 0 0 0 9 ";
    for (int i = 0; i < 100; ++i)
        file += "-1 ";
    file += "500 ";
    for (int i = 0; i < 500; ++i)
        file += "zz ";
    for (int i = 0; i < 500; ++i)
        file += "0>900 ";
    WriteAll(Path("damaged.vx0"), Bytes(file));

    EXPECT_TRUE(Open(Path("damaged.vx0")));
    ASSERT_EQ(sink.Ids(), (std::vector<MessageId>{MessageId::SyntaxError, MessageId::SyntaxError,
                                                  MessageId::SyntaxError, MessageId::CellsEmptiedSilently}));
    EXPECT_EQ(sink.shown[3].Text, "Очищено еще ячеек программы: 997 (Ошибка синтаксиса — 497, "
                                  "Заданное внутренее состояние НЕопределено — 500)");
    EXPECT_EQ(sink.overDialog, (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(FileName(), Path("damaged.vx0"));
    EXPECT_EQ(form->SGProg->ColCount(), 501);
    for (int col = 1; col <= 500; ++col)
        ASSERT_TRUE(form->SGProg->Cell(col, 1).empty() && form->SGProg->Cell(col, 2).empty()) << col;

    // The next load counts afresh.
    sink.shown.clear();
    sink.overDialog.clear();
    EXPECT_TRUE(Open(Path("damaged.vx0")));
    EXPECT_EQ(sink.shown.size(), 4u);
}

TEST_F(FileCommands, StopMarkSlotsOfAFileAreKeptYetOnePressToggles)
{
    // Every slot in use: header cells, one cell twice, a cell beyond the table.
    MachineFile machine;
    machine.StateCount = 4;
    machine.Cells = {"", "0>1", "1<2", "", "", "", "", ""};
    for (int k = 0; k < 100; ++k)
        machine.StopMarks.Cols[k] = 0, machine.StopMarks.Rows[k] = 1;
    machine.StopMarks.Cols[10] = 2, machine.StopMarks.Rows[10] = 1;
    machine.StopMarks.Cols[20] = 2, machine.StopMarks.Rows[20] = 1;
    machine.StopMarks.Cols[30] = 9, machine.StopMarks.Rows[30] = 2;
    machine.StopMarks.Cols[40] = 3, machine.StopMarks.Rows[40] = 0;
    const std::string bytes = WriteMachineFile(machine);
    WriteAll(Path("marks.vx0"), Bytes(bytes));

    ASSERT_TRUE(Open(Path("marks.vx0")));
    ASSERT_TRUE(sink.shown.empty());
    ReactivateWindowOf(form.get());
    // Saved untouched, the slots are written as the file held them.
    Click(form->TBSave);
    EXPECT_EQ(ReadAll(Path("marks.vx0")), Bytes(bytes));

    // Q2 on "0" gets a mark although no slot was free.
    ClickCell(form->SGProg, 3, 1);
    ASSERT_TRUE(form->TBSetPause->isEnabled());
    Click(form->TBSetPause);
    EXPECT_GE(form->Document.StopMarks().Find(3, 1), 0);
    // Q1 on "0", held twice, loses its mark at one press.
    ClickCell(form->SGProg, 2, 1);
    Click(form->TBSetPause);
    EXPECT_EQ(form->Document.StopMarks().Find(2, 1), -1);
    Click(form->TBSetPause);
    EXPECT_GE(form->Document.StopMarks().Find(2, 1), 0);

    // A command erased by its check takes every slot of its cell with it.
    ASSERT_TRUE(Open(Path("marks.vx0")));
    ASSERT_EQ(form->Document.StopMarks().Find(2, 1), 10);
    ReactivateWindowOf(form.get());
    TypeCommand(2, 1, "x");
    EXPECT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::SyntaxError});
    EXPECT_EQ(form->SGProg->Cell(2, 1), "");
    EXPECT_EQ(form->Document.StopMarks().Find(2, 1), -1);
}

TEST_F(FileCommands, TheMemoryWindowShowsTheLoadedBuffer)
{
    if (Form2 == nullptr)
        new TForm2(form.get());  // start-up makes it once the tools are wired in
    ASSERT_NE(Form2, nullptr);
    ASSERT_FALSE(Form2->isVisible());
    std::string file = "Vexmor 01 0  0  0 2 10 5 998 0 0 0 1 9 ";
    for (int i = 0; i < 100; ++i)
        file += "-1 ";
    file += "1 !! !! ";
    WriteAll(Path("buffer.vx0"), Bytes(file));
    EXPECT_TRUE(Open(Path("buffer.vx0")));
    // Filled while hidden; showing it shows the file's buffer.
    EXPECT_EQ(Form2->SGLenta->Cell(5, 1), "1");
    EXPECT_EQ(Form2->SGLenta->Cell(998, 1), "0");
    EXPECT_EQ(Form2->MemoryTape.First, 5);
    EXPECT_EQ(Form2->PanelText(0), QStringLiteral("мин 6"));
    EXPECT_TRUE(form->TBShowLenta->isEnabled());
    Form2->show();
    EXPECT_EQ(Form2->SGLenta->Cell(998, 1), "0");
    Form2->hide();
}

TEST_F(FileCommands, AFailedSaveKeepsTheOldFileAndSaysWhy)
{
    ASSERT_TRUE(SaveAs(Path("kept")));
    const QString kept = Path("kept.vx0");
    const QByteArray before = ReadAll(kept);
    ASSERT_EQ(before, NewMachineBytes());

    form->MemoCom->setPlainText(QString(5000, QLatin1Char('x')));
    {
        FileSizeLimit limit(2000);
        Click(form->TBSave);
    }
    ASSERT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::FileWriteFailed});
    EXPECT_EQ(sink.shown[0].Text, "Не удалось записать файл " + kept.toStdString() + ": Файл слишком велик");
    EXPECT_EQ(ReadAll(kept), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.vx0"});
    EXPECT_EQ(FileName(), kept);

    // A folder that does not exist: the name is set, the failure told.
    sink.shown.clear();
    form->Files->SetFileName(Path("missing/machine.vx0").toStdString());
    Click(form->TBSave);
    ASSERT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::FileWriteFailed});
    EXPECT_NE(sink.shown[0].Text.find(Path("missing/machine.vx0").toStdString()), std::string::npos);
    // The system's reason in Russian, as all the program says.
    EXPECT_EQ(sink.shown[0].Text, "Не удалось записать файл " + Path("missing/machine.vx0").toStdString()
                                      + ": Файл или каталог не существует");
}

// A save killed between naming its temporary and renaming it leaves a whole
// copy beside the file; the next save, of this window or another, removes it.
TEST_F(FileCommands, SaveRemovesTheLeftoverOfAKilledSave)
{
    ASSERT_TRUE(SaveAs(Path("killed")));
    const QString path = Path("killed.vx0");
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string leftover = SaveLeftoverName(path.toStdString(), static_cast<long>(child));
    {
        QFile copy(QString::fromStdString(leftover));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(ReadAll(path));
    }
    TypeOnTape(9, '1');
    Click(form->TBSave);
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"killed.vx0"});
    EXPECT_TRUE(ReadAll(path).contains(" 1 1 9 "));
}

TEST_F(FileCommands, AWritableFileInALockedFolderIsSavedInPlace)
{
    ASSERT_TRUE(SaveAs(Path("student")));
    const QString student = Path("student.vx0");

    // Longer than before, then shorter: the file takes the new length.
    for (const int length : {3000, 10}) {
        sink.shown.clear();
        form->MemoCom->setPlainText(QString(length, QLatin1Char('x')));
        {
            LockedFolder locked(dir.path().toStdString(), student.toStdString());
            Click(form->TBSave);
        }
        EXPECT_TRUE(sink.shown.empty()) << (sink.shown.empty() ? "" : sink.shown[0].Text);
        const QByteArray after = ReadAll(student);
        EXPECT_TRUE(after.contains(" " + QByteArray::number(length) + " " + QByteArray(length, 'x') + " 0 0 "))
            << length;
        EXPECT_TRUE(after.endsWith("!! !! "));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"student.vx0"});
    }

    // A file that cannot grow is left as it was.
    const QByteArray small = ReadAll(student);
    sink.shown.clear();
    form->MemoCom->setPlainText(QString(5000, QLatin1Char('y')));
    {
        LockedFolder locked(dir.path().toStdString(), student.toStdString());
        FileSizeLimit limit(2000);
        Click(form->TBSave);
    }
    ASSERT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::FileWriteFailed});
    EXPECT_EQ(sink.shown[0].Text, "Не удалось записать файл " + student.toStdString() + ": Файл слишком велик");
    EXPECT_EQ(ReadAll(student), small);

    // One cut while being written over is told as a damaged file.
    form->MemoCom->setPlainText(QString(5000, QLatin1Char('z')));
    Click(form->TBSave);
    sink.shown.clear();
    form->MemoCom->setPlainText(QString(3000, QLatin1Char('w')));
    {
        LockedFolder locked(dir.path().toStdString(), student.toStdString());
        FileSizeLimit limit(2000);
        Click(form->TBSave);
    }
    ASSERT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::FileWriteIncomplete});
    EXPECT_EQ(sink.shown[0].Text,
              "Файл записан не полностью и испорчен: " + student.toStdString() + ": Файл слишком велик");

    // A new file cannot be made there at all.
    sink.shown.clear();
    form->Files->SetFileName(Path("new.vx0").toStdString());
    {
        LockedFolder locked(dir.path().toStdString(), student.toStdString());
        Click(form->TBSave);
    }
    ASSERT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::FileWriteFailed});
    EXPECT_FALSE(QFile::exists(Path("new.vx0")));
}

TEST_F(FileCommands, NewForgetsTheFileAndExitCloses)
{
    ASSERT_TRUE(SaveAs(Path("named")));
    TypeOnTape(9, '1');
    Click(form->TBNew);
    EXPECT_TRUE(FileName().isEmpty());  // no file
    EXPECT_EQ(Caption(), QStringLiteral("Машина Тьюринга - БезИмени"));
    EXPECT_EQ(form->SGLenta->Cell(9, 1), "");
    form->MNew->trigger();
    EXPECT_TRUE(sink.shown.empty());
    // Unnamed again: Save asks for a name; cancelling it saves nothing.
    EXPECT_TRUE(WithDialog("SaveDialog1", QString(), [&] { form->MSave->trigger(); }));
    EXPECT_TRUE(FileName().isEmpty());  // no file

    form->MExit->trigger();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(FileCommands, MemoCharactersAFileCannotHoldAreRefused)
{
    form->MemoDano->setFocus();
    form->MemoDano->moveCursor(QTextCursor::End);
    form->MemoDano->insertPlainText(QStringLiteral(" Ж\u4E2D+\U0001F600€"));
    QTest::qWait(20);
    EXPECT_EQ(form->MemoDano->toPlainText(), QStringLiteral("Условия задачи: Ж+€"));
    ASSERT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::CharacterNotEncodable});
    EXPECT_NE(sink.shown[0].Text.find("'\u4E2D'"), std::string::npos) << sink.shown[0].Text;

    // A typed one too.
    sink.shown.clear();
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("\u2713"));
    QApplication::sendEvent(form->MemoCom, &press);
    QTest::qWait(20);
    EXPECT_EQ(form->MemoCom->toPlainText(), QStringLiteral("Комментарии:"));
    EXPECT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::CharacterNotEncodable});
}

TEST_F(FileCommands, ShiftEnterInAMemoIsALineBreakOfTheFile)
{
    form->MemoCom->setFocus();
    form->MemoCom->moveCursor(QTextCursor::End);
    QTest::keyClick(form->MemoCom, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(form->MemoCom, QStringLiteral("x"));
    QTest::qWait(20);
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_EQ(form->MemoCom->toPlainText(), QStringLiteral("Комментарии:\nx"));

    ASSERT_TRUE(SaveAs(Path("break")));
    const QByteArray comments = Bytes(ToCp1251(QStringLiteral("Комментарии:")));
    EXPECT_TRUE(ReadAll(Path("break.vx0")).contains(" 15 " + comments + "\r\r\nx 0 0 "));
}

TEST_F(FileCommands, EditsBeforeTheCheckAreAllChecked)
{
    // Several edits before the check runs: the later ones move the earlier
    // ones' text, and each unencodable character is still found.
    QTextCursor cursor(form->MemoDano->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("\u4E2Dконец"));
    cursor.setPosition(0);
    cursor.insertText(QStringLiteral("ab\u2713\n"));
    cursor.setPosition(3);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.setPosition(5);
    cursor.insertText(QStringLiteral("\U0001F600"));
    ASSERT_TRUE(sink.shown.empty());
    QTest::qWait(20);
    EXPECT_EQ(form->MemoDano->toPlainText(), QStringLiteral("abвия задачи:конец"));
    EXPECT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::CharacterNotEncodable});
}

TEST_F(FileCommands, AMachineMadeByHandComesBackFromItsFile)
{
    form->MemoDano->setPlainText(QStringLiteral("Дано: число\nв унарной записи"));
    form->MemoCom->setPlainText(QString());
    TypeOnTape(9, '1');
    TypeOnTape(10, '1');
    TypeOnTape(12, '1');
    TypeCommand(2, 2, "1 > 1");
    TypeCommand(2, 1, "1<2");
    TypeCommand(3, 2, "<3");
    ASSERT_TRUE(sink.shown.empty());
    form->Document.ToggleStopMark(2, 1);
    ASSERT_TRUE(SaveAs(Path("road")));
    const QByteArray saved = ReadAll(Path("road.vx0"));

    Click(form->TBNew);
    ASSERT_EQ(form->SGProg->Cell(2, 2), "");
    ASSERT_TRUE(Open(Path("road.vx0")));
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_EQ(FileName(), Path("road.vx0"));
    EXPECT_EQ(form->MemoDano->toPlainText(), QStringLiteral("Дано: число\nв унарной записи\n"));
    EXPECT_EQ(form->MemoCom->toPlainText(), QString());
    EXPECT_EQ(form->SGLenta->Cell(9, 1), "1");
    EXPECT_EQ(form->SGLenta->Cell(10, 1), "1");
    EXPECT_EQ(form->SGLenta->Cell(11, 1), "");
    EXPECT_EQ(form->SGLenta->Cell(12, 1), "1");
    EXPECT_EQ(form->SGProg->Cell(2, 2), "1>1");
    EXPECT_EQ(form->SGProg->Cell(2, 1), "1<2");
    EXPECT_EQ(form->SGProg->Cell(3, 2), " <3");
    EXPECT_EQ(form->Document.StopMarks().Find(3, 2), 0);
    // Typing on the tape had enabled these two; the file brings them back so.
    EXPECT_TRUE(form->TBSaveLenta->isEnabled());
    EXPECT_TRUE(form->TBClearLenta->isEnabled());
    EXPECT_FALSE(form->TBShowLenta->isEnabled());

    // Saved again, only the memo's final line break is new.
    Click(form->TBSave);
    ASSERT_TRUE(saved.startsWith("Vexmor 01 29 "));
    QByteArray expected = "Vexmor 01 31 " + saved.mid(13);
    const QByteArray task = Bytes(ToCp1251(QStringLiteral("в унарной записи")));
    expected.replace(task + " ", task + "\r\r\n ");
    EXPECT_EQ(ReadAll(Path("road.vx0")), expected);
}

TEST_F(FileCommands, ASaveDuringAnOpenRunStoresTheCarriageCellAndTheButtonsTheRunGivesBack)
{
    TypeOnTape(9, '1');
    TypeOnTape(10, '1');
    TypeCommand(2, 2, "1>1");
    // Typing enabled "Запомнить ленту" and "Очистить ленту", not the other two.
    ASSERT_TRUE(form->TBSaveLenta->isEnabled());
    ASSERT_TRUE(form->TBClearLenta->isEnabled());
    ASSERT_FALSE(form->TBRestoreLenta->isEnabled());
    ASSERT_FALSE(form->TBShowLenta->isEnabled());
    // Two single steps: the first reads cell 9, the second moves to cell 10.
    Click(form->TBTrace);
    Click(form->TBTrace);
    ASSERT_EQ(form->Document.StartCell(), 10);
    ASSERT_TRUE(form->Run->Running());
    ASSERT_FALSE(form->TBSave->isEnabled());
    ASSERT_FALSE(form->TBSaveLenta->isEnabled());

    ASSERT_TRUE(SaveAs(Path("open run")));
    const MachineFileReading read = ReadMachineFile(ReadAll(Path("open run.vx0")).toStdString());
    ASSERT_TRUE(read.File.has_value()) << read.Reason;
    EXPECT_EQ(read.File->HeadCell, 10);
    // The file's order: TBSaveLenta, TBRestoreLenta, TBClearLenta, TBShowLenta.
    EXPECT_EQ(read.File->TapeButtons, (std::array<bool, 4>{true, false, true, false}));
    EXPECT_EQ(read.File->Cells[4 + 1], "1>1");  // the row of "1", column Q1 of four
    EXPECT_EQ(FileName(), Path("open run.vx0"));
    // The run goes on where it was, its buttons still off.
    EXPECT_TRUE(form->Run->Running());
    EXPECT_FALSE(form->TBSaveLenta->isEnabled());
    Click(form->TBTrace);
    EXPECT_EQ(form->Document.StartCell(), 11);

    // Opened again, the tape can be stored and cleared as before the run.
    Click(form->TBStop);
    Click(form->TBNew);
    ASSERT_TRUE(Open(Path("open run.vx0")));
    EXPECT_TRUE(form->TBSaveLenta->isEnabled());
    EXPECT_TRUE(form->TBClearLenta->isEnabled());
    EXPECT_FALSE(form->TBRestoreLenta->isEnabled());
    EXPECT_FALSE(form->TBShowLenta->isEnabled());
}

TEST_F(FileCommands, MemoBytesComeBackUnchanged)
{
    // A no-break space, a tab and a control byte in the task text, a
    // no-break space typed into the comments: saving keeps each byte.
    std::string rest = "0 0 0 0 0 0 9 ";
    for (int i = 0; i < 100; ++i)
        rest += "-1 ";
    rest += "1 !! !! ";
    WriteAll(Path("bytes.vx0"), Bytes("Vexmor 01 9 a\xA0" "b\t\x01\r\ncd 0  " + rest));
    ASSERT_TRUE(Open(Path("bytes.vx0")));
    form->MemoCom->setFocus();
    QTest::keyClicks(form->MemoCom, QStringLiteral("x\u00A0y"));
    QTest::qWait(20);
    ASSERT_TRUE(sink.shown.empty());
    Click(form->TBSave);
    EXPECT_EQ(ReadAll(Path("bytes.vx0")), Bytes("Vexmor 01 11 a\xA0" "b\t\x01\r\r\ncd\r\r\n 3 x\xA0y " + rest));
}

TEST_F(FileCommands, EveryByteOfAMemoComesBackUnchanged)
{
    // Every byte but the three the format gives a meaning: CR and LF make
    // line breaks, 0x1A ends the data. 0x98 is undefined in Windows-1251.
    std::string task;
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n' && b != 0x1A)
            task.push_back(static_cast<char>(b));
    std::string rest = "0 0 0 0 0 0 9 ";
    for (int i = 0; i < 100; ++i)
        rest += "-1 ";
    rest += "1 !! !! ";
    const std::string comments = "x\x98y";
    const std::string file = "Vexmor 01 " + std::to_string(task.size()) + " " + task + " " +
                             std::to_string(comments.size()) + " " + comments + " " + rest;
    WriteAll(Path("every byte.vx0"), Bytes(file));
    ASSERT_TRUE(Open(Path("every byte.vx0")));
    QTest::qWait(20);
    ASSERT_TRUE(sink.shown.empty()) << sink.shown[0].Text;
    Click(form->TBSave);
    // Each memo now ends with its line break, as every loaded memo does.
    const std::string expected = "Vexmor 01 " + std::to_string(task.size() + 2) + " " + task + "\r\r\n " +
                                 std::to_string(comments.size() + 2) + " " + comments + "\r\r\n " + rest;
    EXPECT_EQ(ReadAll(Path("every byte.vx0")).toStdString(), expected);
}

}  // namespace
