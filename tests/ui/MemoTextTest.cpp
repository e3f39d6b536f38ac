// The task and comments memos through the real main window: the characters
// each revision of the file keeps, the question before a save loses one, the
// caret and the file name after an undo, and texts too long to lay out.
#include "AlphabetDialog.h"
#include "MachineFile.h"
#include "UiTestSupport.h"
#include "Unit1Check.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const std::string kFreeMarks = [] {
    std::string marks;
    for (int i = 0; i < 100; ++i)
        marks += "-1 ";
    return marks;
}();

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const std::string& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// A memo as the program writes it: its length in bytes (UTF-8 in the second
// revision) with CR LF line breaks, then its text, each line break CR CR LF.
std::string Counted(const std::string& text)
{
    std::string written;
    for (char c : text)
        written += c == '\n' ? std::string("\r\r\n") : std::string(1, c);
    std::string counted;
    for (char c : text)
        counted += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return std::to_string(counted.size()) + " " + written + " ";
}

class MemoText : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    QString Path(const QString& name) const { return dir.filePath(name); }

    bool Open(const QString& path)
    {
        return AnswerFileDialog("OpenDialog1", path, [&] { Click(form->TBOpen); });
    }
    bool SaveAs(const QString& path)
    {
        return AnswerFileDialog("SaveDialog1", path, [&] { form->MSaveAs->trigger(); });
    }
    // Правка > Алфавит..., both fields typed, OK.
    void SetAlphabet(const QString& symbols, const QString& blank)
    {
        form->MAlphabet->trigger();
        auto* dialog = form->findChild<AlphabetDialog*>(QStringLiteral("DAlphabet"));
        ASSERT_TRUE(dialog && dialog->isVisible());
        for (QLineEdit* edit : {dialog->EditAlphabet, dialog->EditBlank}) {
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            Type(edit, edit == dialog->EditAlphabet ? symbols : blank);
        }
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BAlphabetOk")), Qt::LeftButton);
        ReactivateWindowOf(form->MemoDano);
    }
    // Keys typed at the end of a memo, each as the keyboard gives it.
    void TypeAtEnd(QPlainTextEdit* memo, const QString& text)
    {
        memo->setFocus();
        memo->moveCursor(QTextCursor::End);
        Type(memo, text);
        QTest::qWait(20);
    }
    Form1Check* Check() const { return form->findChild<Form1Check*>(QStringLiteral("Form1Check")); }
    QString Caption() const { return form->windowTitle(); }

    QTemporaryDir dir;
};

// What the issue found: "Задача 😀 ∑ ≠ 漢字" read as "Задача ? ? ? ??".
const std::string kBeyond1251 = "Задача 😀 ∑ ≠ 漢字";

// A second-revision file keeps every character of its texts: opened, shown
// and saved again byte for byte.
TEST_F(MemoText, ASecondRevisionFileKeepsEveryCharacterOfItsTexts)
{
    const std::string bytes = "Vexmor 02 3 a b _ 2 " + Counted("Задача 😀 ∑ ≠ 漢字\n") + Counted("Комментарии: α → β\n")
                              + "1 a 9 0 0 0 0 0 9 " + kFreeMarks + "1 !! !! !! ";
    WriteAll(Path("wide.vx0"), bytes);
    ASSERT_TRUE(Open(Path("wide.vx0")));
    EXPECT_TRUE(sink.shown.empty()) << sink.shown[0].Text;
    EXPECT_EQ(form->MemoDano->toPlainText(), QString::fromStdString(kBeyond1251 + "\n"));
    EXPECT_EQ(form->MemoCom->toPlainText(), QStringLiteral("Комментарии: α → β\n"));
    EXPECT_EQ(form->Document.Text(DocumentText::Task), kBeyond1251 + "\n");

    // Typed into a second-revision machine, such characters are kept too.
    TypeAtEnd(form->MemoCom, QStringLiteral("∑"));
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_EQ(form->MemoCom->toPlainText(), QStringLiteral("Комментарии: α → β\n∑"));
    Click(form->TBSave);
    EXPECT_TRUE(TestQuestions().asked.empty());
    std::string again = bytes;
    again.replace(again.find(Counted("Комментарии: α → β\n")), Counted("Комментарии: α → β\n").size(),
                  Counted("Комментарии: α → β\n∑"));
    EXPECT_EQ(ReadAll(Path("wide.vx0")).toStdString(), again);
}

// The machine's own symbols go into its texts: a machine over α β _ is
// saved as UTF-8. Over "0" and "1" the memo still refuses them as typed.
TEST_F(MemoText, TheMachinesOwnSymbolsAreTyped)
{
    SetAlphabet(QStringLiteral("αβ_"), QStringLiteral("_"));
    ASSERT_EQ(form->Document.Alphabet().SymbolsText(), "α β _");
    TypeAtEnd(form->MemoDano, QStringLiteral(" α β"));
    EXPECT_TRUE(sink.shown.empty()) << sink.shown[0].Text;
    EXPECT_EQ(form->MemoDano->toPlainText(), QStringLiteral("Условия задачи: α β"));
    ASSERT_TRUE(SaveAs(Path("greek")));
    EXPECT_TRUE(ReadAll(Path("greek.vx0")).contains(QStringLiteral("Условия задачи: α β ").toUtf8()));
}

// A machine that must stay in the first revision (back over "0" and "1")
// but holds characters Windows-1251 lacks: the save asks first, and nothing
// is written unless the user says so.
TEST_F(MemoText, AFirstRevisionSaveAsksBeforeACharacterIsLost)
{
    SetAlphabet(QStringLiteral("αβ_"), QStringLiteral("_"));
    TypeAtEnd(form->MemoDano, QStringLiteral(" α"));
    SetAlphabet(QStringLiteral("01"), QString());
    ASSERT_TRUE(form->Document.Alphabet().IsDefault());
    ASSERT_TRUE(sink.shown.empty());

    TestQuestions().answer = SaveAnswer::Cancel;
    ASSERT_TRUE(SaveAs(Path("binary")));
    ASSERT_EQ(TestQuestions().asked.size(), 1u);
    EXPECT_EQ(TestQuestions().asked[0].Id, MessageId::SaveLosesCharacters);
    EXPECT_NE(TestQuestions().asked[0].Text.find("«α»"), std::string::npos) << TestQuestions().asked[0].Text;
    EXPECT_FALSE(QFile::exists(Path("binary.vx0")));
    EXPECT_TRUE(form->Document.Changed());
    EXPECT_EQ(form->Document.Text(DocumentText::Task), "Условия задачи: α");

    TestQuestions().answer = SaveAnswer::Save;
    Click(form->TBSave);
    EXPECT_EQ(TestQuestions().asked.size(), 2u);
    const QByteArray saved = ReadAll(Path("binary.vx0"));
    EXPECT_TRUE(saved.startsWith("Vexmor 01 17 ")) << saved.left(40).toStdString();
    EXPECT_TRUE(saved.contains(" ?"));
    EXPECT_FALSE(form->Document.Changed());
    EXPECT_TRUE(sink.shown.empty());
}

// A new machine from an exercise over α β _ whose title speaks of α and β:
// the memo keeps them, and the history holds the one action.
TEST_F(MemoText, ANewMachineFromAnExerciseKeepsItsSymbols)
{
    WriteAll(Path("greek.toml"), "title = \"Замена α на β\"\n"
                                 "statement = \"Замените каждую α буквой β.\"\n"
                                 "alphabet = \"α β _\"\nblank = \"_\"\n\n"
                                 "[[case]]\ntape = \"αβα\"\nexpect = \"βββ\"\n");
    ASSERT_NE(Check(), nullptr);
    Check()->NewFromExercise(Path("greek.toml"));
    QTest::qWait(20);
    EXPECT_TRUE(sink.shown.empty()) << sink.shown[0].Text;
    EXPECT_EQ(form->MemoDano->toPlainText(), QStringLiteral("Условия задачи:\nЗамена α на β\nЗамените каждую α буквой β."));
    EXPECT_EQ(form->MUndo->text(), QStringLiteral("Отменить: новая машина по заданию"));
    Click(form->TBUndo);
    EXPECT_EQ(form->MemoDano->toPlainText(), QStringLiteral("Условия задачи:"));
    EXPECT_FALSE(form->MUndo->isEnabled());
}

// Undoing "Новая машина по заданию" gives back the file's name with its
// machine; redo takes it away again.
TEST_F(MemoText, UndoingANewMachineFromAnExerciseGivesTheFileNameBack)
{
    TypeAtEnd(form->MemoCom, QStringLiteral(" мои"));
    ASSERT_TRUE(SaveAs(Path("mine")));
    const QString named = QStringLiteral("Машина Тьюринга - %1").arg(Path("mine.vx0"));
    ASSERT_EQ(Caption(), named);

    Check()->NewFromExercise(QStringLiteral(TM_EXAMPLES_DIR) + "/unary-add.toml");
    EXPECT_EQ(Caption(), QStringLiteral("Машина Тьюринга - БезИмени"));
    Click(form->TBUndo);
    EXPECT_EQ(Caption(), named);
    EXPECT_EQ(form->Files->FileName(), Path("mine.vx0").toStdString());
    EXPECT_FALSE(form->Document.Changed());

    // Redo takes the name away with the machine, undo brings it back again.
    Click(form->TBRedo);
    EXPECT_EQ(Caption(), QStringLiteral("Машина Тьюринга - БезИмени"));
    EXPECT_TRUE(form->Files->FileName().empty());
    Click(form->TBUndo);
    EXPECT_EQ(Caption(), named);

    // Save writes the named file without asking for a name.
    TypeAtEnd(form->MemoCom, QStringLiteral("!"));
    EXPECT_FALSE(AnswerFileDialog("SaveDialog1", Path("other"), [&] { Click(form->TBSave); }));
    const MachineFileReading written = ReadMachineFile(ReadAll(Path("mine.vx0")).toStdString());
    ASSERT_TRUE(written.File) << written.Reason;
    EXPECT_EQ(written.File->CommentText, "Комментарии: мои!\r\n");
    EXPECT_FALSE(QFile::exists(Path("other.vx0")));
}

// Undo in a memo leaves the caret where the undone text was, so the next
// keys land there and not in front of the text.
TEST_F(MemoText, UndoInAMemoLeavesTheCaretWhereTypingGoesOn)
{
    TypeAtEnd(form->MemoDano, QStringLiteral(" abc"));
    ASSERT_EQ(form->MemoDano->toPlainText(), QStringLiteral("Условия задачи: abc"));
    QTest::keyClick(form->MemoDano, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(form->MemoDano->toPlainText(), QStringLiteral("Условия задачи:"));
    Type(form->MemoDano, QStringLiteral("x"));
    EXPECT_EQ(form->MemoDano->toPlainText(), QStringLiteral("Условия задачи:x"));

    // And after a redo, behind what came back.
    QTest::keyClick(form->MemoDano, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(form->MemoDano, Qt::Key_Y, Qt::ControlModifier);
    ASSERT_EQ(form->MemoDano->toPlainText(), QStringLiteral("Условия задачи:x"));
    Type(form->MemoDano, QStringLiteral("y"));
    EXPECT_EQ(form->MemoDano->toPlainText(), QStringLiteral("Условия задачи:xy"));
}

// A line with no space to wrap at costs the square of its length to wrap at
// word ends (a megabyte held the window most of a minute): such a line wraps
// anywhere, and an ordinary text as before.
TEST_F(MemoText, ALongLineWrapsAnywhere)
{
    const QTextOption::WrapMode ordinary = form->MemoDano->wordWrapMode();
    ASSERT_NE(ordinary, QTextOption::WrapAnywhere);
    const std::string line(20000, '1');
    WriteAll(Path("line.vx0"), "Vexmor 01 " + Counted(line) + "0  0 0 0 0 0 0 9 " + kFreeMarks + "1 !! !! ");
    ASSERT_TRUE(Open(Path("line.vx0")));
    EXPECT_EQ(form->MemoDano->wordWrapMode(), QTextOption::WrapAnywhere);
    EXPECT_EQ(form->MemoCom->wordWrapMode(), ordinary);
    EXPECT_EQ(form->MemoDano->toPlainText().size(), 20001);
    Click(form->TBNew);
    EXPECT_EQ(form->MemoDano->wordWrapMode(), ordinary);

    // Pasted, too.
    form->MemoCom->setFocus();
    form->MemoCom->insertPlainText(QString(20000, u'0'));
    EXPECT_EQ(form->MemoCom->wordWrapMode(), QTextOption::WrapAnywhere);
}

// A text beyond what a memo shows: the memo shows its beginning, read-only,
// and says so; the machine keeps the whole text and saves it unchanged. Many
// lines are shown to a bound four times that of a long line's.
TEST_F(MemoText, ATextTooLongToShowIsShownCutAndSavedWhole)
{
    std::string lines;
    while (lines.size() < static_cast<size_t>(2 * kMemoShownInLongLines))
        lines += std::string(79, 'z') + "\n";
    WriteAll(Path("lines.vx0"), "Vexmor 01 " + Counted(lines) + "0  0 0 0 0 0 0 9 " + kFreeMarks + "1 !! !! ");
    ASSERT_TRUE(Open(Path("lines.vx0")));
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_FALSE(form->MemoDano->isReadOnly());
    EXPECT_EQ(form->MemoDano->document()->blockCount(), std::count(lines.begin(), lines.end(), '\n') + 1);

    const std::string task(static_cast<size_t>(kMemoShownInLongLines) + 1000, 'x');
    // "Комментарии:" in Windows-1251.
    WriteAll(Path("long.vx0"), "Vexmor 01 " + Counted(task) + "12 \xCA\xEE\xEC\xEC\xE5\xED\xF2\xE0\xF0\xE8\xE8: 0 0 0 0 0 0 9 "
                                   + kFreeMarks + "1 !! !! ");
    ASSERT_TRUE(Open(Path("long.vx0")));
    ASSERT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::MemoTextCut});
    EXPECT_EQ(sink.shown[0].Text, "Условие задачи: текст слишком длинный для окна (символов: 1\u00A0049\u00A0577), показаны "
                                  "первые 1\u00A0048\u00A0576. Изменить его в окне нельзя; машина хранит и сохраняет его целиком.");
    EXPECT_EQ(form->MemoDano->toPlainText().size(), kMemoShownInLongLines);
    EXPECT_TRUE(form->MemoDano->isReadOnly());
    EXPECT_FALSE(form->MemoCom->isReadOnly());
    EXPECT_EQ(form->Document.Text(DocumentText::Task), task + "\n");
    EXPECT_FALSE(form->Document.Changed());

    // Keys change nothing; typing in the other memo saves the whole task along.
    form->MemoDano->setFocus();
    Type(form->MemoDano, QStringLiteral("y"));
    EXPECT_EQ(form->Document.Text(DocumentText::Task), task + "\n");
    TypeAtEnd(form->MemoCom, QStringLiteral("!"));
    Click(form->TBSave);
    const QByteArray saved = ReadAll(Path("long.vx0"));
    EXPECT_TRUE(saved.contains(QByteArray(task.data(), static_cast<qsizetype>(task.size())) + "\r\r\n "));
    EXPECT_TRUE(saved.startsWith("Vexmor 01 1049578 "));

    // Undo of the comment keeps the cut task as it was; New makes the memo editable.
    sink.shown.clear();
    Click(form->TBUndo);
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_TRUE(form->MemoDano->isReadOnly());
    Click(form->TBNew);
    EXPECT_FALSE(form->MemoDano->isReadOnly());
    EXPECT_EQ(form->MemoDano->toPlainText(), QStringLiteral("Условия задачи:"));
    EXPECT_EQ(form->Document.Text(DocumentText::Task), "Условия задачи:");
}

}  // namespace
