// Unsaved work: the question before New, Open, Exit and the close box drop a
// changed machine, and only then; through the real window, with the answer
// given by the test's question sink or by clicks on the real box.
#include "MachineFile.h"
#include "QuestionBox.h"
#include "TextCodec.h"
#include "UiTestSupport.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const std::string kQuestionUnnamed = "Сохранить изменения в машине «БезИмени»?";

class UnsavedChanges : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        ASSERT_TRUE(dir.isValid());
    }

    RecordingQuestions& Questions() { return TestQuestions(); }
    std::vector<std::string> Asked()
    {
        std::vector<std::string> texts;
        for (const auto& a : Questions().asked)
            texts.push_back(a.Text);
        return texts;
    }
    QString Path(const QString& name) const { return dir.filePath(name); }

    // Answers the file dialog that the command opens by typing the name and
    // Enter (Escape for an empty name). True when the dialog showed.
    bool WithDialog(const QString& dialog, const QString& typed, const std::function<void()>& command)
    {
        const bool shown = AnswerFileDialog(dialog, typed, command);
        if (form->isVisible())
            ReactivateWindowOf(form.get());
        return shown;
    }
    bool SaveAs(const QString& typed)
    {
        return WithDialog("SaveDialog1", typed, [&] { form->MSaveAs->trigger(); });
    }

    void TypeIntoMemo(QPlainTextEdit* memo, const QString& text)
    {
        memo->setFocus();
        memo->moveCursor(QTextCursor::End);
        Type(memo, text);
    }
    void TypeCommand(int col, int row, const QString& text)
    {
        ClickCell(Table(), col, row);
        for (QChar ch : text)
            Type(QApplication::focusWidget(), QString(ch));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    QTemporaryDir dir;
};

// Each part of the machine, changed as the user changes it, brings the
// question before New; the machine is then new.
TEST_F(UnsavedChanges, EachPartOfTheMachineCounts)
{
    struct Case {
        const char* part;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"task", [&] { TypeIntoMemo(form->MemoDano, "x"); }},
        {"comments", [&] { TypeIntoMemo(form->MemoCom, "y"); }},
        {"tape", [&] { TypeOnTape(Tape(), 12, '1'); }},
        {"buffer",
         [&] {
             TypeOnTape(Tape(), 12, '1');
             Click(form->TBSaveLenta);
             QTest::keyClick(Tape(), Qt::Key_Space);  // the tape as it was: only the buffer differs
         }},
        {"start cell",
         [&] {
             ClickTapeCell(Tape(), 14);
             Click(form->TBSetStart);
         }},
        {"stop mark",
         [&] {
             // Marks go on commands: the command first, saved.
             TypeCommand(2, 1, "1>1");
             ASSERT_TRUE(SaveAs(Path("marked")));
             ClickCell(Table(), 2, 1);
             Click(form->TBSetPause);
         }},
        {"program", [&] { TypeCommand(2, 2, "1>1"); }},
        {"state column", [&] { ChooseFromTableMenu(2, 1, form->AddC); }},
    };
    for (const auto& c : cases) {
        Questions().asked.clear();
        c.change();
        EXPECT_TRUE(form->MachineChanged()) << c.part;
        const std::string name = form->Files->FileName().empty() ? "БезИмени" : "marked.vx0";
        Click(form->TBNew);
        EXPECT_EQ(Asked(), std::vector<std::string>{"Сохранить изменения в машине «" + name + "»?"}) << c.part;
        EXPECT_FALSE(form->MachineChanged()) << c.part;
        EXPECT_EQ(form->MemoDano->toPlainText(), QStringLiteral("Условия задачи:")) << c.part;
    }
    EXPECT_TRUE(sink.shown.empty());
}

// A change undone by hand is no change, and New, Open and Exit then ask
// nothing.
TEST_F(UnsavedChanges, UndoneEditsAndAnUnchangedMachineAskNothing)
{
    TypeCommand(2, 1, "1>1");
    TypeOnTape(Tape(), 9, '0');
    ASSERT_TRUE(SaveAs(Path("undone")));

    TypeOnTape(Tape(), 12, '1');
    QTest::keyClick(Tape(), Qt::Key_Space);
    TypeOnTape(Tape(), 9, '1');
    TypeOnTape(Tape(), 9, '0');
    TypeIntoMemo(form->MemoDano, "z");
    QTest::keyClick(form->MemoDano, Qt::Key_Backspace);
    TypeCommand(2, 1, "0<1");
    EXPECT_TRUE(form->MachineChanged());
    TypeCommand(2, 1, "1 > 1");  // the same command as before, written otherwise
    ClickCell(Table(), 3, 1);
    Click(form->TBSetPause);
    Click(form->TBSetPause);  // the mark off again
    EXPECT_FALSE(form->MachineChanged());

    Click(form->TBNew);
    EXPECT_TRUE(WithDialog("OpenDialog1", QString(), [&] { Click(form->TBOpen); }));
    form->MExit->trigger();
    EXPECT_TRUE(Questions().asked.empty());
    EXPECT_FALSE(form->isVisible());
}

// A run and Return give the machine back as it was; a run alone changes it.
TEST_F(UnsavedChanges, ARunFollowedByReturnIsNoChange)
{
    TypeCommand(2, 1, "1>1");
    TypeOnTape(Tape(), 9, '0');
    TypeOnTape(Tape(), 10, '0');
    ASSERT_TRUE(SaveAs(Path("run")));
    ASSERT_FALSE(form->MachineChanged());

    form->MFast->trigger();
    for (int i = 0; i < 2; ++i)
        Click(form->TBTrace);
    ASSERT_EQ(Tape()->Cell(9, 1), "1");
    EXPECT_TRUE(form->MachineChanged());
    Click(form->TBStop);
    Click(form->TBReturn);
    EXPECT_EQ(Tape()->Cell(9, 1), "0");
    EXPECT_FALSE(form->MachineChanged());
    Click(form->TBNew);
    EXPECT_TRUE(Questions().asked.empty());
}

// Отмена keeps the machine and the window; Не сохранять goes on and writes
// nothing; the question names the file the machine came from.
TEST_F(UnsavedChanges, CancelKeepsTheMachineAndDontSaveDropsIt)
{
    ASSERT_TRUE(SaveAs(Path("kept")));
    const QByteArray saved = [&] {
        QFile f(Path("kept.vx0"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    TypeOnTape(Tape(), 12, '1');

    Questions().answer = SaveAnswer::Cancel;
    Click(form->TBNew);
    form->MNew->trigger();
    EXPECT_FALSE(WithDialog("OpenDialog1", QString(), [&] { Click(form->TBOpen); }));
    form->MExit->trigger();
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Tape()->Cell(12, 1), "1");
    EXPECT_EQ(Asked(), std::vector<std::string>(5, "Сохранить изменения в машине «kept.vx0»?"));

    Questions().answer = SaveAnswer::DontSave;
    Click(form->TBNew);
    EXPECT_EQ(Tape()->Cell(12, 1), "");
    EXPECT_TRUE(form->Files->FileName().empty());
    QFile f(Path("kept.vx0"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), saved);
    EXPECT_TRUE(sink.shown.empty());
}

// The whole road: an edit, New, Сохранить, the save dialog, the file on disk
// read back; then a named machine saved without a dialog before Exit.
TEST_F(UnsavedChanges, SaveWritesTheFileThenGoesOn)
{
    TypeOnTape(Tape(), 12, '1');
    TypeCommand(2, 1, "1>1");
    Questions().answer = SaveAnswer::Save;
    EXPECT_TRUE(WithDialog("SaveDialog1", Path("road"), [&] { Click(form->TBNew); }));
    EXPECT_EQ(Asked(), std::vector<std::string>{kQuestionUnnamed});
    EXPECT_EQ(Tape()->Cell(12, 1), "");  // New went on
    EXPECT_TRUE(form->Files->FileName().empty());

    QFile file(Path("road.vx0"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const MachineFileReading read = ReadMachineFile(std::string_view(bytes.constData(), size_t(bytes.size())));
    ASSERT_TRUE(read.File);
    EXPECT_EQ(read.File->MainTape.Count, 1);
    EXPECT_EQ(read.File->MainTape.Positions, std::vector<int32_t>{12});
    EXPECT_EQ(read.File->Cells[1], "1>1");

    // Opened again, changed, and closed: saved in place, no dialog.
    form->OpenDialog1CanClose(Path("road.vx0"));
    EXPECT_FALSE(form->MachineChanged());
    TypeOnTape(Tape(), 13, '1');
    Questions().asked.clear();
    EXPECT_FALSE(WithDialog("SaveDialog1", Path("unused"), [&] { form->MExit->trigger(); }));
    EXPECT_EQ(Asked(), std::vector<std::string>{"Сохранить изменения в машине «road.vx0»?"});
    EXPECT_FALSE(form->isVisible());
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(" 2 11 12 13 "));
    EXPECT_TRUE(sink.shown.empty());
}

// Сохранить goes on only when the save succeeded: a cancelled dialog and a
// failed write both keep the machine.
TEST_F(UnsavedChanges, AFailedOrCancelledSaveKeepsTheMachine)
{
    TypeOnTape(Tape(), 12, '1');
    Questions().answer = SaveAnswer::Save;
    EXPECT_TRUE(WithDialog("SaveDialog1", QString(), [&] { Click(form->TBNew); }));
    EXPECT_EQ(Tape()->Cell(12, 1), "1");
    EXPECT_TRUE(sink.shown.empty());

    form->Files->SetFileName(Path("missing/folder.vx0").toStdString());
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Tape()->Cell(12, 1), "1");
    EXPECT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::FileWriteFailed});
    EXPECT_EQ(Questions().asked.size(), 2u);
}

// A machine without a file whose Сохранить fails in the dialog's folder keeps
// its old name: the caption and the next question name no file that was never
// written.
TEST_F(UnsavedChanges, AFailedSaveKeepsTheOldName)
{
    TypeOnTape(Tape(), 12, '1');
    Questions().answer = SaveAnswer::Save;
    EXPECT_TRUE(WithDialog("SaveDialog1", Path("missing/road"), [&] { Click(form->TBNew); }));
    EXPECT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::FileWriteFailed});
    EXPECT_EQ(Tape()->Cell(12, 1), "1");
    EXPECT_TRUE(form->Files->FileName().empty());
    EXPECT_EQ(form->windowTitle().toStdString(), "Машина Тьюринга - БезИмени");

    Questions().answer = SaveAnswer::Cancel;
    Click(form->TBNew);
    EXPECT_EQ(Asked(), (std::vector<std::string>{kQuestionUnnamed, kQuestionUnnamed}));
    EXPECT_FALSE(QFile::exists(Path("missing/road.vx0")));
}

// The real box: its text, title and three buttons; each button's answer,
// and Escape for Отмена.
TEST(QuestionBox, AsksWithThreeButtons)
{
    App();
    struct Case {
        const char* button;  // nullptr: Escape
        SaveAnswer answer;
    };
    const Case cases[] = {
        {"SaveButton", SaveAnswer::Save},
        {"DontSaveButton", SaveAnswer::DontSave},
        {"CancelButton", SaveAnswer::Cancel},
        {nullptr, SaveAnswer::Cancel},
    };
    for (const Case& c : cases) {
        QString title, text;
        QStringList buttons;
        bool defaultIsSave = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
            defaultIsSave = box->defaultButton() && box->defaultButton()->objectName() == "SaveButton";
            if (c.button)
                QTest::mouseClick(box->findChild<QPushButton*>(c.button), Qt::LeftButton);
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        QuestionBoxSink box;
        EXPECT_EQ(box.Ask(MessageId::SaveChanges, "a.vx0"), c.answer);
        EXPECT_EQ(title, QStringLiteral("Машина тьюринга"));
        EXPECT_EQ(text, QStringLiteral("Сохранить изменения в машине «a.vx0»?"));
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{"Не сохранять", "Отмена", "Сохранить"}));
        EXPECT_TRUE(defaultIsSave);
    }
}

}  // namespace
