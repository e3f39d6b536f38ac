// The alphabet in the window: the dialog of Правка, the table's rows, the
// tapes' keys over each alphabet, the rows that go with a symbol, and the
// whole road from an alphabet to a checked file.
#include "AlphabetDialog.h"
#include "CheckResultsWindow.h"
#include "MachineFile.h"
#include "SpaceTimeWindow.h"
#include "UiTestSupport.h"
#include "Unit1Check.h"
#include "Unit2.h"
#include "Unit1Run.h"
#include "Unit4.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const QString kExamples = QStringLiteral(TM_EXAMPLES_DIR);

class AlphabetWindow : public MainWindow {
protected:
    // Opens Правка > Алфавит..., types both fields and clicks OK.
    AlphabetDialog* SetAlphabet(const QString& symbols, const QString& blank)
    {
        form->MAlphabet->trigger();
        auto* dialog = form->findChild<AlphabetDialog*>(QStringLiteral("DAlphabet"));
        EXPECT_TRUE(dialog && dialog->isVisible());
        if (!dialog)
            return nullptr;
        for (QLineEdit* edit : {dialog->EditAlphabet, dialog->EditBlank}) {
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            Type(edit, edit == dialog->EditAlphabet ? symbols : blank);
        }
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BAlphabetOk")), Qt::LeftButton);
        return dialog;
    }
    void TypeCommand(int col, int row, const QString& text)
    {
        ClickCell(Table(), col, row);
        for (QChar ch : text)
            Type(QApplication::focusWidget(), QString(ch));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // Typing writes the cell under the cursor and stays there: one cell a key.
    void TypeOnTapeText(int col, const QString& text)
    {
        for (int i = 0; i < text.size(); ++i) {
            ClickTapeCell(Tape(), col + i);
            Type(Tape(), QString(text[i]));
        }
    }
    QStringList RowHeaders() const
    {
        QStringList out;
        for (int r = 1; r < Table()->RowCount(); ++r)
            out << Table()->ShownText(0, r);
        return out;
    }
};

TEST_F(AlphabetWindow, TheDialogSetsTheRowsAndUndoTakesThemBack)
{
    EXPECT_EQ(RowHeaders(), (QStringList{"0", "1"}));
    AlphabetDialog* dialog = SetAlphabet(QStringLiteral("a b _"), QStringLiteral("_"));
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(RowHeaders(), (QStringList{"a", "b", "_"}));
    EXPECT_EQ(form->Document.Alphabet().Blank(), 2);
    EXPECT_EQ(form->MUndo->text(), QStringLiteral("Отменить: изменение алфавита"));
    form->MUndo->trigger();
    EXPECT_EQ(RowHeaders(), (QStringList{"0", "1"}));
    EXPECT_TRUE(form->Document.Alphabet().IsDefault());
    // The dialog opens with the alphabet as it stands.
    form->MAlphabet->trigger();
    EXPECT_EQ(dialog->EditAlphabet->text(), QStringLiteral("0 1"));
    EXPECT_TRUE(dialog->EditBlank->text().isEmpty());
    dialog->reject();
}

TEST_F(AlphabetWindow, ARefusedAlphabetSaysWhyAndChangesNothing)
{
    AlphabetDialog* dialog = SetAlphabet(QStringLiteral("aba"), QString());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->LabelProblem->text(), QStringLiteral("Символ «a» встречается в алфавите дважды"));
    EXPECT_TRUE(form->Document.Alphabet().IsDefault());
    dialog->reject();
    SetAlphabet(QStringLiteral("ab"), QStringLiteral("c"));
    EXPECT_EQ(dialog->LabelProblem->text(), QStringLiteral("Пустой символ «c» должен быть одним из символов алфавита"));
    dialog->reject();
    EXPECT_FALSE(form->MUndo->isEnabled());
}

// A space typed as the blank is refused with its reason: taken for "no
// blank", empty cells would read as "a" and a run over them go on to the
// tape's end.
TEST_F(AlphabetWindow, ASpaceTypedAsTheBlankIsRefused)
{
    AlphabetDialog* dialog = SetAlphabet(QStringLiteral("a b _"), QStringLiteral(" "));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->LabelProblem->text().toStdString(),
              "Пробел не может быть пустым символом: назовите пустым один из символов алфавита (например, «_») "
              "или оставьте поле пустым, если пустого символа нет");
    EXPECT_TRUE(form->Document.Alphabet().IsDefault());
    EXPECT_EQ(dialog->EditAlphabet->text(), QStringLiteral("a b _"));
    // Mended, it goes through.
    dialog->EditBlank->setFocus();
    dialog->EditBlank->selectAll();
    Type(dialog->EditBlank, QStringLiteral("_"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BAlphabetOk")), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(form->Document.Alphabet().Blank(), 2);
}

// Every line of the dialog's texts stays in view when a reason of a refusal
// comes up below the fields: the dialog grows to take it.
TEST_F(AlphabetWindow, TheHintKeepsEveryLineWhenARefusalShows)
{
    const auto expectWhole = [&](AlphabetDialog* dialog, const char* when) {
        QApplication::processEvents();
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
            EXPECT_GE(label->height(), needed) << when << ": " << label->text().toStdString();
            EXPECT_TRUE(dialog->rect().contains(QRect(label->mapTo(dialog, QPoint(0, 0)), label->size())))
                << when << ": " << label->text().toStdString();
        }
    };
    AlphabetDialog* dialog = SetAlphabet(QStringLiteral("aba"), QString());
    ASSERT_TRUE(dialog && dialog->isVisible());
    expectWhole(dialog, "a short reason");
    SetAlphabet(QStringLiteral("a b _"), QStringLiteral(" "));
    ASSERT_TRUE(dialog->isVisible());
    expectWhole(dialog, "a long reason");
    // Narrowed by the user, it grows in height again.
    dialog->resize(dialog->minimumWidth(), dialog->height());
    expectWhole(dialog, "narrowed");
    const int tall = dialog->height();
    dialog->reject();
    form->MAlphabet->trigger();
    expectWhole(dialog, "opened again");
    EXPECT_LT(dialog->height(), tall) << "no room left for the reason gone";
    dialog->reject();
}

// "Нет" to the rows that go keeps the dialog with what was typed in it.
TEST_F(AlphabetWindow, KeepingTheRowsKeepsTheAlphabetTyped)
{
    TypeCommand(2, 2, QStringLiteral("0>1"));  // Q1 on "1"
    int asked = 0;
    bool answer = false;
    form->AskRowsGo = [&](const std::string&) {
        ++asked;
        return answer;
    };
    AlphabetDialog* dialog = SetAlphabet(QStringLiteral("0 x y"), QStringLiteral("y"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(form->Document.Alphabet().IsDefault());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->EditAlphabet->text(), QStringLiteral("0 x y"));
    EXPECT_EQ(dialog->EditBlank->text(), QStringLiteral("y"));
    answer = true;
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BAlphabetOk")), Qt::LeftButton);
    EXPECT_EQ(asked, 2) << "asked once for each OK";
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(RowHeaders(), (QStringList{"0", "x", "y"}));
    EXPECT_TRUE(Table()->Cell(2, 2).empty());
}

// Every symbol of each alphabet typed on the tape through its key; a
// character of none gets the warning and changes nothing.
struct KeysRow {
    const char* name;
    QString symbols;
    QString blank;
    QString typed;
    QString foreign;
};

class TapeKeys : public AlphabetWindow, public testing::WithParamInterface<KeysRow> {};

TEST_P(TapeKeys, EverySymbolGoesOnTheTape)
{
    const KeysRow& row = GetParam();
    SetAlphabet(row.symbols, row.blank);
    const TapeAlphabet& a = form->Document.Alphabet();
    TypeOnTapeText(20, row.typed);
    for (int i = 0; i < row.typed.size(); ++i) {
        const std::string symbol = QString(row.typed[i]).toStdString();
        const char want = symbol == (a.HasBlank() ? a.Text(a.Blank()) : std::string()) ? '\0' : a.CodeOfText(symbol);
        EXPECT_EQ(form->Document.Tape()[static_cast<size_t>(20 + i)], want) << symbol;
        EXPECT_EQ(Tape()->ShownText(20 + i, 1), want == '\0' ? QString() : QString(row.typed[i])) << symbol;
    }
    EXPECT_TRUE(sink.Ids().empty());
    ClickTapeCell(Tape(), 5);
    Type(Tape(), row.foreign);
    ASSERT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::SymbolNotInAlphabet});
    EXPECT_EQ(sink.shown[0].Args.Text, row.foreign.toStdString());
    EXPECT_EQ(form->Document.Tape()[5], '\0');
}

QString ThirtySix()
{
    QString s = QStringLiteral("0123456789");
    for (char c = 'a'; c <= 'z'; ++c)
        s += QChar(c);
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Alphabets, TapeKeys,
    testing::Values(KeysRow{"Default", "01", "", "0110", "a"},
                    KeysRow{"LettersWithBlank", "ab_", "_", "ab_ba", "c"},
                    KeysRow{"DigitsWithBlank", "0123456789λ", "λ", "9876543210λ1", "x"},
                    KeysRow{"NotationSigns", "<\"!", "", "<\"!<", ">"},
                    KeysRow{"ThirtySix", ThirtySix(), "", ThirtySix(), "A"},
                    KeysRow{"Cyrillic", "абвгдеж□", "□", "жаба□где", "z"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlphabetWindow, TheMemoryWindowTakesTheSameSymbols)
{
    SetAlphabet(QStringLiteral("α β"), QString());
    Form2->show();
    ClickTapeCell(Form2->SGLenta, 3);
    Type(Form2->SGLenta, QStringLiteral("β"));
    ClickTapeCell(Form2->SGLenta, 4);
    Type(Form2->SGLenta, QStringLiteral("α"));
    EXPECT_EQ(Form2->SGLenta->ShownText(3, 1), QStringLiteral("β"));
    EXPECT_EQ(Form2->SGLenta->ShownText(4, 1), QStringLiteral("α"));
    EXPECT_TRUE(sink.Ids().empty());
    Type(Form2->SGLenta, QStringLiteral("0"));
    EXPECT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::SymbolNotInAlphabetMemory});
    Form2->hide();
}

// The table's tools write the window's machine in its own symbols, and a
// second machine in the same program, with symbols of its own, is not
// disturbed by the window's.
TEST_F(AlphabetWindow, TheTablesToolsWriteTheMachinesSymbolsBesideAnotherMachine)
{
    MachineDocument other;
    other.SetAlphabet(*TapeAlphabet::Make({"я", "ю"}));
    other.SetCellText(0, 1, "ю > 0");
    RecordingSink quiet;
    other.CheckCell(0, 1, quiet);
    ASSERT_EQ(other.Cell(0, 1).Text, "ю>0");

    SetAlphabet(QStringLiteral("α β λ"), QStringLiteral("λ"));
    TypeCommand(1, 2, QStringLiteral("α>1"));  // Q0 on β
    EXPECT_EQ(Table()->ShownText(1, 2), QStringLiteral("α > Q1"));

    ChooseFromTableMenu(1, 2, form->CopyC);
    ClickCell(Table(), 3, 1);
    ChooseFromTableMenu(3, 1, form->PasteC);
    EXPECT_EQ(Table()->Cell(3, 2), "α>1");
    EXPECT_EQ(form->MUndo->text(), QStringLiteral("Отменить: вставка столбца"));

    // Only the next state changes in the commands of the row; the empty
    // cells get the whole sample.
    ClickCell(Table(), 2, 2);
    ChooseFromTableMenu(2, 2, form->N6);
    ASSERT_TRUE(Form4->isVisible());
    for (QAbstractButton* box : std::initializer_list<QAbstractButton*>{Form4->AllRow, Form4->CSymb, Form4->CRot})
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    ASSERT_TRUE(Form4->AllRow->isChecked());
    ASSERT_FALSE(Form4->CSymb->isChecked() || Form4->CRot->isChecked());
    Form4->Edit1->selectAll();
    Type(Form4->Edit1, QStringLiteral("β<2"));
    QTest::mouseClick(Form4->BOK, Qt::LeftButton);
    ASSERT_FALSE(Form4->isVisible());
    ReactivateWindowOf(form.get());
    EXPECT_EQ(Table()->Cell(1, 2), "α>2");
    EXPECT_EQ(Table()->Cell(2, 2), "β<2");
    EXPECT_EQ(Table()->Cell(3, 2), "α>2");
    EXPECT_EQ(Table()->ShownText(4, 2), QStringLiteral("β < Q2"));
    EXPECT_TRUE(sink.Ids().empty());

    EXPECT_TRUE(other.Cell(0, 1).Checked()) << "the other machine reads its cells in its own symbols";
    other.CheckCell(0, 1, quiet);
    EXPECT_EQ(other.Cell(0, 1).Text, "ю>0");
    EXPECT_TRUE(quiet.shown.empty());
    EXPECT_TRUE(form->Document.Cell(0, 1).Checked());
}

TEST_F(AlphabetWindow, RowsWithCommandsGoAfterAQuestionAndComeBackWithUndo)
{
    TypeCommand(2, 2, QStringLiteral("0>1"));  // Q1 on "1"
    std::string asked;
    bool answer = false;
    form->AskRowsGo = [&](const std::string& symbols) {
        asked = symbols;
        return answer;
    };
    SetAlphabet(QStringLiteral("0 x"), QString());
    EXPECT_EQ(asked, "«1»");
    EXPECT_TRUE(form->Document.Alphabet().IsDefault()) << "the user kept the row";
    answer = true;
    SetAlphabet(QStringLiteral("0 x"), QString());
    EXPECT_EQ(RowHeaders(), (QStringList{"0", "x"}));
    EXPECT_TRUE(Table()->Cell(2, 2).empty());
    form->MUndo->trigger();
    EXPECT_EQ(RowHeaders(), (QStringList{"0", "1"}));
    EXPECT_EQ(Table()->Cell(2, 2), "0>1");
}

TEST_F(AlphabetWindow, ACommandWritingASymbolGoneIsReportedOnLeavingTheCell)
{
    TypeCommand(2, 1, QStringLiteral("1>1"));  // Q1 on "0" writes "1"
    ClickCell(Table(), 2, 1);
    form->AskRowsGo = [](const std::string&) { return true; };
    SetAlphabet(QStringLiteral("0 y"), QString());
    EXPECT_EQ(Table()->Cell(2, 1), "1>1");
    ClickCell(Table(), 3, 1);  // leaves the cell the command was typed in
    EXPECT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::SyntaxError});
    EXPECT_TRUE(Table()->Cell(2, 1).empty());
    ClickCell(Table(), 3, 2);
    EXPECT_EQ(sink.Ids().size(), 1u) << "a cell is reported once";
}

// A command left writing a symbol removed since is told when a run meets
// it, as the check of its cell tells it, whichever way the run goes: the
// run does not end there without a word.
struct MeetingRow {
    const char* name;
    const char* button;
    int clicks;  // of the button, each after the run suspended

    friend void PrintTo(const MeetingRow& row, std::ostream* os) { *os << row.name; }
};

class ACommandOfASymbolGone : public AlphabetWindow, public testing::WithParamInterface<MeetingRow> {};

TEST_P(ACommandOfASymbolGone, IsToldWhenTheRunMeetsIt)
{
    const MeetingRow& row = GetParam();
    SetAlphabet(QStringLiteral("a b c"), QString());
    TypeCommand(2, 1, QStringLiteral("a>1"));  // Q1 over the a's
    TypeCommand(2, 2, QStringLiteral("c>1"));  // and on b writes c
    TypeOnTapeText(9, QStringLiteral("aab"));
    ClickCell(Table(), 3, 1);  // the table's current cell is another
    SetAlphabet(QStringLiteral("a b"), QString());  // c goes; its row held nothing
    ASSERT_EQ(Table()->Cell(2, 2), "c>1");
    ASSERT_TRUE(sink.shown.empty());

    form->MFast->trigger();
    QAction* command = Action(row.button);
    for (int i = 0; i < row.clicks && !form->TBReturn->isEnabled(); ++i) {
        Click(command);
        ASSERT_TRUE(PumpUntil([&] { return !form->Run->Control.WorkerActive(); }, 20000));
    }
    EXPECT_TRUE(form->TBReturn->isEnabled()) << "the run ended";
    EXPECT_EQ(sink.Ids(), (std::vector<MessageId>{MessageId::SyntaxError, MessageId::ProgramDone}));
    EXPECT_TRUE(Table()->Cell(2, 2).empty());
    EXPECT_EQ(form->Document.StartCell(), 11) << "ended on the b";
}

INSTANTIATE_TEST_SUITE_P(Runs, ACommandOfASymbolGone,
                         testing::Values(MeetingRow{"StepByStep", "TBTrace", 4}, MeetingRow{"AtSpeed", "TBRun", 1},
                                         MeetingRow{"Instant", "TBRunInstant", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole road: an alphabet, the program of an example typed in, a run,
// a saved file of the second revision, opened again and checked.
TEST_F(AlphabetWindow, TheWholeRoadOverLetters)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SetAlphabet(QStringLiteral("a b _"), QStringLiteral("_"));
    TypeCommand(2, 1, QStringLiteral("b>1"));  // Q1 on "a": write b, go right
    TypeCommand(2, 2, QStringLiteral("\"b\" > 1"));  // Q1 on "b": the same, quoted
    EXPECT_EQ(Table()->Cell(2, 2), "b>1");
    TypeOnTapeText(9, QStringLiteral("abba"));
    EXPECT_EQ(form->Document.Tape().substr(9, 4), "abba");

    form->MFast->trigger();
    Click(form->TBRun);
    ASSERT_TRUE(PumpUntil([&] { return form->TBReturn->isEnabled(); }, 20000));
    EXPECT_EQ(form->Document.Tape().substr(9, 5), std::string("bbbb\0", 5));
    EXPECT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::ProgramDone});
    Click(form->TBReturn);
    EXPECT_EQ(form->Document.Tape().substr(9, 4), "abba");

    const QString path = dir.filePath("replace.vx0");
    ASSERT_TRUE(AnswerFileDialog(QStringLiteral("SaveDialog1"), path, [&] { form->MSaveAs->trigger(); }));
    ReactivateWindowOf(form.get());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("Vexmor 02 3 a b _ 2 "));
    const auto read = ReadMachineFile(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    ASSERT_TRUE(read.File) << read.Reason;
    EXPECT_EQ(read.File->Cells[1], "b>1");

    Click(form->TBNew);
    EXPECT_TRUE(form->Document.Alphabet().IsDefault());
    form->OpenDialog1CanClose(path);
    EXPECT_EQ(RowHeaders(), (QStringList{"a", "b", "_"}));
    EXPECT_EQ(Tape()->ShownText(9, 1), QStringLiteral("a"));
    EXPECT_EQ(Table()->Cell(2, 1), "b>1");

    auto* check = form->findChild<Form1Check*>(QStringLiteral("Form1Check"));
    ASSERT_TRUE(check);
    ASSERT_TRUE(AnswerFileDialog("CheckOpenDialog", kExamples + "/replace-ab.toml",
                                 [&] { check->MCheckExercise->trigger(); }));
    ASSERT_TRUE(PumpUntil([&] { return !check->Checking() && check->Results->isVisible(); }, 60000));
    EXPECT_EQ(check->Results->CheckSummary->text(), QStringLiteral("Задание «Замена a на b»: пройдено 133 из 133"));
}

// An instant run over any alphabet records its steps as a run at speed does:
// step back walks it back to the start, and the diagram draws it.
struct InstantRow {
    const char* name;
    QString symbols;  // the first two written by the machine
    QString blank;

    friend void PrintTo(const InstantRow& row, std::ostream* os) { *os << row.name; }
};

class InstantOverAlphabets : public AlphabetWindow, public testing::WithParamInterface<InstantRow> {};

TEST_P(InstantOverAlphabets, StepsBackToTheStartAndDraws)
{
    const InstantRow& row = GetParam();
    SetAlphabet(row.symbols, row.blank);
    const TapeAlphabet& a = form->Document.Alphabet();
    ASSERT_FALSE(a.IsDefault());
    // Q1 on the first symbol writes the second and goes right; on the second it stops.
    const QString first = QString::fromStdString(a.Text(0)), second = QString::fromStdString(a.Text(1));
    TypeCommand(2, 1, second + ">1");
    TypeOnTapeText(9, first + first + first + second);
    const std::string start = form->Document.Tape();

    Click(form->TBRunInstant);
    ASSERT_TRUE(PumpUntil([&] { return form->TBReturn->isEnabled(); }, 20000));
    EXPECT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::ProgramDone});
    EXPECT_EQ(Tape()->ShownText(11, 1), second);
    int back = 0;
    while (form->TBStepBack->isEnabled() && back < 10) {
        Click(form->TBStepBack);
        ++back;
    }
    EXPECT_EQ(back, 3);
    EXPECT_EQ(form->Document.Tape(), start);

    Click(form->TBSpaceTime);
    auto* info = form->findChild<QLabel*>(QStringLiteral("SpaceTimeInfo"));
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->text().contains(QStringLiteral("Шаги 1–4"))) << info->text().toStdString();
    auto* legend = form->findChild<QLabel*>(QStringLiteral("SpaceTimeLegend"));
    ASSERT_TRUE(legend);
    EXPECT_NE(legend->text().indexOf(second), -1) << legend->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Alphabets, InstantOverAlphabets,
                         testing::Values(InstantRow{"TwoLetters", QStringLiteral("a b"), QString()},
                                         InstantRow{"ThreeLetters", QStringLiteral("a b c"), QString()},
                                         InstantRow{"LettersAndBlank", QStringLiteral("a b _"), QStringLiteral("_")},
                                         InstantRow{"BlankFirst", QStringLiteral("_ x y"), QStringLiteral("_")},
                                         InstantRow{"Cyrillic", QStringLiteral("а б □"), QStringLiteral("□")}),
                         [](const auto& info) { return std::string(info.param.name); });

// A marker of the user's own beside the exercise's letters: the machine is
// checked, and a marker it forgets on the tape fails the case with its cell.
TEST_F(AlphabetWindow, AMarkerOfOnesOwnBesideTheExercisesLetters)
{
    SetAlphabet(QStringLiteral("a b _ X"), QStringLiteral("_"));
    TypeCommand(2, 1, QStringLiteral("X>1"));  // Q1 on "a": cross it off
    TypeCommand(2, 2, QStringLiteral("b>1"));
    TypeCommand(2, 3, QStringLiteral("_<2"));  // the word's end: back
    TypeCommand(3, 4, QStringLiteral("b<2"));  // Q2 on "X": the letter wanted
    TypeCommand(3, 2, QStringLiteral("b<2"));
    TypeCommand(3, 3, QStringLiteral("_>0"));
    EXPECT_TRUE(sink.Ids().empty());

    auto* check = form->findChild<Form1Check*>(QStringLiteral("Form1Check"));
    ASSERT_TRUE(check);
    const auto checked = [&] {
        EXPECT_TRUE(AnswerFileDialog("CheckOpenDialog", kExamples + "/replace-ab.toml",
                                     [&] { check->MCheckExercise->trigger(); }));
        EXPECT_TRUE(PumpUntil([&] { return !check->Checking() && check->Results->isVisible(); }, 60000));
        return check->Results->CheckSummary->text();
    };
    EXPECT_EQ(checked(), QStringLiteral("Задание «Замена a на b»: пройдено 133 из 133"));
    check->Results->close();

    ReactivateWindowOf(Table());
    TypeCommand(3, 4, QStringLiteral("X<2"));  // forgets to take the cross back
    EXPECT_EQ(checked(), QStringLiteral("Задание «Замена a на b»: пройдено 9 из 133"));
    EXPECT_NE(check->Results->CheckReasons->text().indexOf(
                  QStringLiteral("в клетке 10 остался символ машины «X», которого нет в алфавите задания")),
              -1)
        << check->Results->CheckReasons->text().toStdString();
}

// Symbols of several bytes all the way: the drawn commands, replication,
// the instant run, step back and the diagram's legend.
TEST_F(AlphabetWindow, CyrillicCommandsRunInstantlyAndStepBack)
{
    SetAlphabet(QStringLiteral("а б □"), QStringLiteral("□"));
    TypeCommand(2, 1, QStringLiteral("б>1"));  // Q1 on "а": write б, go right
    EXPECT_EQ(Table()->ShownText(2, 1), QStringLiteral("б > Q1"));

    // Replicated from the cell into its column: the sample as the cell holds it.
    ClickCell(Table(), 2, 1);
    ChooseFromTableMenu(2, 1, form->N6);
    ASSERT_TRUE(Form4->isVisible());
    EXPECT_EQ(Form4->Edit1->text(), QStringLiteral("б>1"));
    Form4->Edit1->selectAll();
    QTest::keyClick(Form4->Edit1, Qt::Key_Backspace);
    Type(Form4->Edit1, QStringLiteral("\"б\" > 1"));
    QTest::mouseClick(Form4->BOK, Qt::LeftButton);
    EXPECT_TRUE(sink.Ids().empty());
    EXPECT_EQ(Table()->Cell(2, 2), "б>1");  // Q1 on "б" too
    EXPECT_EQ(Table()->Cell(2, 3), "б>1");  // and on the blank: the whole column
    ReactivateWindowOf(Table());
    form->MUndo->trigger();
    EXPECT_TRUE(Table()->Cell(2, 3).empty());
    TypeCommand(2, 2, QStringLiteral("б>1"));

    TypeOnTapeText(9, QStringLiteral("аба"));
    Click(form->TBRunInstant);
    ASSERT_TRUE(PumpUntil([&] { return form->TBReturn->isEnabled(); }, 20000));
    EXPECT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::ProgramDone});
    EXPECT_EQ(form->Document.Tape().substr(9, 3), "\x81\x81\x81");  // б б б
    Click(form->TBReturn);
    EXPECT_EQ(Tape()->ShownText(10, 1), QStringLiteral("б"));

    // A run shown step by step records every symbol: step back walks it back.
    sink.shown.clear();
    form->MFast->trigger();
    Click(form->TBRun);
    ASSERT_TRUE(PumpUntil([&] { return form->TBReturn->isEnabled(); }, 20000));
    EXPECT_EQ(Tape()->ShownText(9, 1), QStringLiteral("б"));
    ASSERT_TRUE(form->TBStepBack->isEnabled());
    while (form->TBStepBack->isEnabled())
        Click(form->TBStepBack);
    EXPECT_EQ(Tape()->ShownText(9, 1), QStringLiteral("а"));
    EXPECT_EQ(Tape()->ShownText(11, 1), QStringLiteral("а"));

    // The diagram names each symbol beside its colour, the blank as empty cells.
    Click(form->TBSpaceTime);
    auto* legend = form->findChild<QLabel*>(QStringLiteral("SpaceTimeLegend"));
    ASSERT_TRUE(legend);
    EXPECT_NE(legend->text().indexOf(QStringLiteral("пусто (□)")), -1) << legend->text().toStdString();
    EXPECT_NE(legend->text().indexOf(QStringLiteral("б")), -1);
}

// The run diagram's legend names the machine's own symbols: after a change of
// alphabet and after Open, with no run recorded yet. A hundred symbols take
// whole lines, each in a colour of its own.
TEST_F(AlphabetWindow, TheRunDiagramsLegendFollowsTheMachinesAlphabet)
{
    Click(form->TBSpaceTime);
    auto* legend = form->findChild<QLabel*>(QStringLiteral("SpaceTimeLegend"));
    ASSERT_TRUE(legend);
    // The entries as the legend shows them: colour and text.
    auto entries = [&] {
        std::vector<std::pair<QColor, QString>> out;
        static const QRegularExpression entry(QStringLiteral("background:(#[0-9a-f]{6})\\\">[^<]*</span>&nbsp;(.*?) &nbsp; "));
        for (auto it = entry.globalMatch(legend->text()); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            QTextDocument text;
            text.setHtml(m.captured(2));
            out.emplace_back(QColor(m.captured(1)), text.toPlainText());
        }
        return out;
    };
    auto texts = [&] {
        QStringList out;
        for (const auto& [colour, text] : entries())
            out << text;
        return out;
    };
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("пусто"), QStringLiteral("0"), QStringLiteral("1")}));

    SetAlphabet(QStringLiteral("a b _"), QStringLiteral("_"));
    ASSERT_TRUE(PumpUntil([&] { return texts().size() == 3 && texts()[1] == QStringLiteral("a"); }, 2000))
        << texts().join(QStringLiteral(" ")).toStdString();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("пусто (_)"), QStringLiteral("a"), QStringLiteral("b")}));

    form->State.FileName = (kExamples + QStringLiteral("/increment-model.vx0")).toStdString();
    ASSERT_TRUE(form->LoadMachineFile());
    ASSERT_TRUE(PumpUntil([&] { return texts().size() == 3 && texts()[1] == QStringLiteral("0"); }, 2000))
        << texts().join(QStringLiteral(" ")).toStdString();

    QString hundred;
    for (const char* run : {"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ",
                            "абвгдежзийклмнопрстуфхцчшщъыьэюя", "!#$%&*"})
        hundred += QString::fromUtf8(run);
    ASSERT_EQ(hundred.size(), 100);
    SetAlphabet(hundred, QString());
    ASSERT_EQ(form->Document.Alphabet().Size(), 100);
    ASSERT_TRUE(PumpUntil([&] { return texts().size() == 101; }, 2000)) << texts().size();

    // Each symbol's colour stands apart from every other symbol's, and from
    // the empty cell's, a foreign symbol's and the first states'.
    const auto shown = entries();
    auto apart = [](const QColor& a, const QColor& b) {
        return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
    };
    std::vector<QColor> others{SpaceTime::EmptyColor(), SpaceTime::OtherColor()};
    for (int32_t column = 1; column <= 12; ++column)
        others.push_back(SpaceTime::StateColor(column));
    for (size_t i = 1; i < shown.size(); ++i) {
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_GE(apart(shown[i].first, shown[j].first), 20)
                << shown[i].second.toStdString() << " and " << shown[j].second.toStdString();
        for (const QColor& other : others)
            EXPECT_GE(apart(shown[i].first, other), 16) << shown[i].second.toStdString() << " and " << other.name().toStdString();
    }

    // The legend's swatches it shows are all of one height: no line is cut at the foot.
    auto* area = form->findChild<QScrollArea*>(QStringLiteral("SpaceTimeLegendArea"));
    ASSERT_TRUE(area);
    QCoreApplication::processEvents();
    const QImage picture = area->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, std::pair<int, QString>> heights;
    for (size_t i = 1; i < shown.size(); ++i)
        heights[shown[i].first.rgb()] = {0, shown[i].second};
    for (int y = 0; y < picture.height(); ++y) {
        std::set<QRgb> seen;
        for (int x = 0; x < picture.width(); ++x)
            if (heights.count(picture.pixel(x, y)))
                seen.insert(picture.pixel(x, y));
        for (QRgb colour : seen)
            ++heights[colour].first;
    }
    // The height most swatches have (black is the text's ink too, and left out).
    heights.erase(qRgb(0, 0, 0));
    std::map<int, int> counts;
    for (const auto& [colour, h] : heights)
        if (h.first > 0)
            ++counts[h.first];
    ASSERT_FALSE(counts.empty());
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_GT(most->first, 5);
    EXPECT_GT(most->second, 20) << "three lines of the legend";
    for (const auto& [colour, h] : heights)
        EXPECT_TRUE(h.first == 0 || h.first == most->first) << h.second.toStdString() << ": " << h.first << " of " << most->first;
}

}  // namespace
