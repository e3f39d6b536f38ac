// The "Проверка" menu through the real window: checking the machine against
// an exercise, the results window, loading a case onto the tape, and the
// window's runs agreeing with the checker's.
#include "CheckResultsWindow.h"
#include "RussianNumbers.h"
#include "MachineFile.h"
#include "StatusPanel.h"
#include "Unit1Check.h"
#include "UiTestSupport.h"
#include "Unit1Run.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <fstream>

#include <sys/stat.h>

namespace {

const QString kExamples = QStringLiteral(TM_EXAMPLES_DIR);

class CheckWindow : public MainWindow {
protected:
    Form1Check* Check() const { return form->findChild<Form1Check*>(QStringLiteral("Form1Check")); }
    CheckResultsWindow* Results() const { return Check()->Results; }

    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 20000) const
    {
        return ::PumpUntil(done, timeoutMs);
    }

    // Chooses the menu item and, when its file dialog shows, types the path
    // and confirms it with Enter; expects the dialog to show, or not.
    void ChooseExercise(QAction* item, const QString& path, bool shows = true)
    {
        EXPECT_EQ(AnswerFileDialog("CheckOpenDialog", path, [&] { item->trigger(); }), shows);
    }
    bool CheckAgainst(const QString& path)
    {
        ChooseExercise(Check()->MCheckExercise, path);
        return PumpUntil([&] { return !Check()->Checking() && Results()->isVisible(); });
    }

    void TypeCommand(int col, int row, const QString& text)
    {
        ClickCell(Table(), col, row);
        for (QChar ch : text)
            Type(QApplication::focusWidget(), QString(ch));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    void SetCommand(int q, int row, const char* text) { Table()->SetCell(q + 1, row, text); }
    // A binary counter left of a sentinel 1 at cell 992: it never stops and
    // never repeats itself, so every case runs to its limit.
    void UseCounter()
    {
        SetCommand(1, 1, "1>2");
        SetCommand(1, 2, "0<1");
        SetCommand(2, 1, "0>2");
        SetCommand(2, 2, "1<1");
    }
    void ClickCancel() const
    {
        QPushButton* cancel = Check()->CheckProgress->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
    }

    QString TapeCell(QTableWidget* tapes, int row, int col) const
    {
        auto* item = tapes->item(row, col);
        return item ? item->text() : QString();
    }
    void ClickRow(int row)
    {
        QTableWidget* cases = Results()->CheckCases;
        const QRect rect = cases->visualItemRect(cases->item(row, 0));
        QTest::mouseClick(cases->viewport(), Qt::LeftButton, {}, rect.center());
    }
    QString Panel(int i) const { return form->StatusPanels[i]->text(); }
};

// The student's road: a program typed into the table, the exercise chosen
// from the menu, every case in the results window, and the same verdicts as
// the command-line checker's.
TEST_F(CheckWindow, ChecksTheTypedMachineAndAgreesWithTheChecker)
{
    TypeCommand(2, 1, QStringLiteral("1!0"));
    TypeCommand(2, 2, QStringLiteral("0<1"));
    ASSERT_TRUE(CheckAgainst(kExamples + "/increment.toml"));

    QTableWidget* cases = Results()->CheckCases;
    ASSERT_EQ(cases->rowCount(), 6);
    EXPECT_EQ(Results()->CheckSummary->text(), QStringLiteral("Задание «Двоичный инкремент»: пройдено 6 из 6"));

    auto exercise = LoadExercise((kExamples + "/increment.toml").toStdString());
    ASSERT_TRUE(exercise.Exercise);
    const MachineResult cli = CheckProgramCases(*exercise.Exercise, Check()->WindowProgram(), "m");
    for (int row = 0; row < 6; ++row) {
        const CaseResult& r = cli.Cases[static_cast<size_t>(row)];
        EXPECT_EQ(cases->item(row, 0)->text().toStdString(), r.Name);
        EXPECT_EQ(cases->item(row, 1)->text(), r.Passed ? QStringLiteral("пройден") : QStringLiteral("НЕ ПРОЙДЕН"));
        EXPECT_EQ(cases->item(row, 2)->text().toStdString(), EndingText(r));
        EXPECT_EQ(cases->item(row, 3)->text().toStdString(), GroupDigits(r.Steps));
    }
    EXPECT_TRUE(sink.shown.empty());
}

// A failed case shows its tapes with the differing cells marked, and its
// input goes onto the main tape as typing would put it there.
TEST_F(CheckWindow, AFailedCaseShowsItsTapesAndLoadsOntoTheMainTape)
{
    // Forgets the carry: 1011 becomes 1011.
    SetCommand(1, 1, "1!0");
    SetCommand(1, 2, "1!0");
    ASSERT_TRUE(CheckAgainst(kExamples + "/increment.toml"));
    EXPECT_EQ(Results()->CheckSummary->text(), QStringLiteral("Задание «Двоичный инкремент»: пройдено 2 из 6"));

    ClickRow(2);  // "0 + 1 = 1" passed
    EXPECT_EQ(Results()->SelectedCase(), 2);
    ClickRow(0);  // "1011 + 1 = 1100" failed
    ASSERT_EQ(Results()->SelectedCase(), 0);
    QTableWidget* tapes = Results()->CheckTapes;
    ASSERT_EQ(tapes->columnCount(), 4);
    EXPECT_EQ(tapes->horizontalHeaderItem(0)->text(), QStringLiteral("7"));
    QString input, expected, actual;
    for (int col = 0; col < 4; ++col) {
        input += TapeCell(tapes, 0, col);
        expected += TapeCell(tapes, 1, col);
        actual += TapeCell(tapes, 2, col);
    }
    EXPECT_EQ(input, QStringLiteral("1011"));
    EXPECT_EQ(expected, QStringLiteral("1100"));
    EXPECT_EQ(actual, QStringLiteral("1011"));
    const QBrush plain = tapes->item(2, 0)->background();
    for (int col = 0; col < 4; ++col) {
        const bool differs = col > 0;
        EXPECT_EQ(tapes->item(2, col)->background() != plain, differs) << col;
        EXPECT_EQ(tapes->item(1, col)->background() != plain, differs) << col;
    }
    EXPECT_NE(Results()->CheckReasons->text().indexOf(QStringLiteral("лента не совпадает")), -1);

    QTest::mouseClick(Results()->BLoadCase, Qt::LeftButton);
    for (int cell = 0; cell < 20; ++cell) {
        const char* want = cell == 6 || cell == 8 || cell == 9 ? "1" : cell == 7 ? "0" : "";
        EXPECT_EQ(Tape()->Cell(cell, 1), want) << cell;
    }
    EXPECT_EQ(form->Document.StartCell(), 9);
    EXPECT_EQ(Panel(0), QStringLiteral("мин 7"));
    EXPECT_EQ(Panel(1), QStringLiteral("макс 10"));
    EXPECT_TRUE(form->TBClearLenta->isEnabled());
    EXPECT_TRUE(form->TBSaveLenta->isEnabled());
    EXPECT_TRUE(sink.shown.empty());

    // The load is one edit: one undo takes the case off the tape again.
    EXPECT_EQ(form->MUndo->text(), QStringLiteral("Отменить: загрузка случая на ленту"));
    form->MUndo->trigger();
    for (int cell = 0; cell < 20; ++cell)
        EXPECT_EQ(Tape()->Cell(cell, 1), "") << cell;
    EXPECT_FALSE(form->TBClearLenta->isEnabled());
}

// A screen reader reads the results as the eye does: both tables by name,
// each case's verdict, and on the tapes the cells that differ, the head's
// cells and the empty ones, which only colour, a frame and blankness show.
TEST_F(CheckWindow, AScreenReaderReadsTheResultsTables)
{
    SetCommand(1, 1, "1!0");
    SetCommand(1, 2, "1!0");
    ASSERT_TRUE(CheckAgainst(kExamples + "/increment.toml"));
    ClickRow(1);  // "111 + 1 = 1000": from cell 10, wanted at 7
    ASSERT_EQ(Results()->SelectedCase(), 1);

    QAccessibleInterface* cases = QAccessible::queryAccessibleInterface(Results()->CheckCases);
    ASSERT_NE(cases, nullptr);
    EXPECT_EQ(cases->role(), QAccessible::Table);
    EXPECT_EQ(cases->text(QAccessible::Name), QStringLiteral("Случаи проверки"));
    QAccessibleTableInterface* caseTable = cases->tableInterface();
    ASSERT_NE(caseTable, nullptr);
    EXPECT_EQ(caseTable->rowCount(), 6);
    EXPECT_EQ(caseTable->columnDescription(1), QStringLiteral("Результат"));
    EXPECT_EQ(caseTable->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("НЕ ПРОЙДЕН"));

    QAccessibleInterface* tapes = QAccessible::queryAccessibleInterface(Results()->CheckTapes);
    ASSERT_NE(tapes, nullptr);
    EXPECT_EQ(tapes->text(QAccessible::Name), QStringLiteral("Ленты случая"));
    QAccessibleTableInterface* tapeTable = tapes->tableInterface();
    ASSERT_NE(tapeTable, nullptr);
    ASSERT_EQ(tapeTable->columnCount(), 4);
    EXPECT_EQ(tapeTable->rowDescription(1), QStringLiteral("Ожидалось"));
    EXPECT_EQ(tapeTable->columnDescription(0), QStringLiteral("7"));
    // Input 111 at cells 8..10, the head on 10; 1000 was wanted from cell 7
    // with the head there; the machine left 111 and stopped on cell 10.
    auto name = [&](int row, int col) { return tapeTable->cellAt(row, col)->text(QAccessible::Name); };
    auto says = [&](int row, int col) { return tapeTable->cellAt(row, col)->text(QAccessible::Description); };
    EXPECT_EQ(name(0, 0), QStringLiteral("пусто"));
    EXPECT_EQ(name(0, 1), QStringLiteral("1"));
    EXPECT_EQ(says(0, 3), QStringLiteral("головка"));
    EXPECT_EQ(says(0, 1), QString());
    EXPECT_EQ(says(1, 0), QStringLiteral("не совпадает, головка"));
    for (int col = 1; col < 3; ++col) {
        EXPECT_EQ(says(1, col), QStringLiteral("не совпадает")) << col;
        EXPECT_EQ(says(2, col), QStringLiteral("не совпадает")) << col;
    }
    EXPECT_EQ(name(2, 0), QStringLiteral("пусто"));
    EXPECT_EQ(says(2, 3), QStringLiteral("не совпадает, головка"));
}

// Whether a tape cell is drawn with the blue frame of the head, as the user sees it.
bool Framed(QTableWidget* tapes, int row, int col)
{
    const QRect cell = tapes->visualRect(tapes->model()->index(row, col));
    const QImage image = tapes->viewport()->grab().toImage();
    return image.pixelColor(cell.left(), cell.center().y()) == QColor(0, 0, 255) &&
           image.pixelColor(cell.right(), cell.center().y()) == QColor(0, 0, 255);
}

// The three tapes frame the head's cell: where it starts on the input, where
// the exercise wants it to end, and where it ended.
TEST_F(CheckWindow, TheTapesFrameTheHeadsCells)
{
    // Forgets the carry and stays where it started.
    SetCommand(1, 1, "1!0");
    SetCommand(1, 2, "1!0");
    ASSERT_TRUE(CheckAgainst(kExamples + "/increment.toml"));
    ClickRow(1);  // "111 + 1 = 1000": from cell 10, wanted at 7
    ASSERT_EQ(Results()->SelectedCase(), 1);
    QTableWidget* tapes = Results()->CheckTapes;
    ASSERT_EQ(tapes->columnCount(), 4);
    ASSERT_EQ(tapes->horizontalHeaderItem(0)->text(), QStringLiteral("7"));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) {
            const bool head = row == 1 ? col == 0 : col == 3;
            EXPECT_EQ(Framed(tapes, row, col), head) << row << "," << col;
        }

    // A head outside the written cells widens the stretch shown.
    ClickRow(2);  // "0 + 1 = 1": one cell, the head on it
    EXPECT_EQ(tapes->columnCount(), 1);
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(Framed(tapes, row, 0)) << row;
}

// Names that share a long start, as generated cases named after their
// inputs do, still read apart in the list; the whole name of the selected
// case stands under it.
TEST_F(CheckWindow, LongNamesWithTheSameStartReadApart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("names.toml");
    const std::string ones(80, '1');
    {
        std::ofstream out(path.toStdString());
        out << "title = \"Имена\"\n";
        for (const char* tail : {"0110", "1001", "0000"})
            out << "[[case]]\nname = \"эталон: " << ones << tail << "\"\ntape = \"1\"\nexpect = \"1\"\n";
    }
    ASSERT_TRUE(CheckAgainst(path));
    QTableWidget* cases = Results()->CheckCases;
    ASSERT_EQ(cases->rowCount(), 3);
    ClickRow(2);
    auto shown = [&](int row) { return cases->viewport()->grab(cases->visualItemRect(cases->item(row, 0))).toImage(); };
    EXPECT_NE(shown(0), shown(1));
    EXPECT_NE(Results()->CheckReasons->text().indexOf(QString::fromStdString("эталон: " + ones + "0000")), -1);
    EXPECT_EQ(cases->item(0, 0)->toolTip().toStdString(), "эталон: " + ones + "0110");
}

// The results are of the machine that was checked: New and Open put another
// in its place, and the window goes with its results; a file that does not
// open leaves the machine, and the results, as they were.
TEST_F(CheckWindow, NewAndOpenCloseTheResults)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath("bad.vx0");
    std::ofstream(bad.toStdString()) << "not a machine";
    struct Case {
        const char* what;
        std::function<void()> command;
        bool closes;
    };
    const Case commands[] = {
        {"New", [&] { Click(form->TBNew); }, true},
        {"Open", [&] { form->OpenDialog1CanClose(kExamples + "/increment-model.vx0"); }, true},
        {"a rejected Open", [&] { form->OpenDialog1CanClose(bad); }, false},
        {"a new machine from an exercise", [&] { ChooseExercise(Check()->MNewFromExercise, kExamples + "/parity.toml"); },
         true},
    };
    for (const Case& c : commands) {
        SCOPED_TRACE(c.what);
        SetCommand(1, 1, "1!0");
        ASSERT_TRUE(CheckAgainst(kExamples + "/increment.toml"));
        ASSERT_EQ(Results()->CheckCases->rowCount(), 6);
        sink.shown.clear();
        c.command();
        EXPECT_EQ(Results()->isVisible(), !c.closes);
        EXPECT_EQ(Results()->CheckCases->rowCount(), c.closes ? 0 : 6);
        EXPECT_EQ(Results()->SelectedCase() >= 0, !c.closes);
        if (c.closes) {
            EXPECT_EQ(Results()->CheckTapes->columnCount(), 0);
            EXPECT_FALSE(Results()->BLoadCase->isEnabled());
            EXPECT_TRUE(Results()->CheckSummary->text().isEmpty());
        }
        Results()->close();
    }
}

TEST_F(CheckWindow, CancelStopsALongCheckAndShowsWhatWasChecked)
{
    UseCounter();
    QTemporaryDir dir;
    const QString path = dir.filePath("long.toml");
    {
        std::ofstream out(path.toStdString());
        out << "title = \"Долго\"\nstep_limit = 5000000\n";
        for (int i = 0; i < 100; ++i)
            out << "[[case]]\ntape = \"1\"\nat = 992\nstart = 991\n";
    }
    ChooseExercise(Check()->MCheckExercise, path);
    // A case takes a few milliseconds, and seconds under ThreadSanitizer on
    // a busy machine: the wait is for the first, however long it takes.
    ASSERT_TRUE(PumpUntil([&] { return Check()->CheckProgress && Check()->CheckProgress->value() >= 1; }, 300000));
    // The window goes on painting and handling input meanwhile.
    EXPECT_TRUE(Check()->Checking());
    ClickCancel();
    ASSERT_TRUE(PumpUntil([&] { return !Check()->Checking() && Results()->isVisible(); }));
    const int rows = Results()->CheckCases->rowCount();
    EXPECT_GE(rows, 1);
    EXPECT_LT(rows, 100);
    EXPECT_NE(Results()->CheckSummary->text().indexOf(QStringLiteral("проверка прервана")), -1);
    // Step counts are grouped as Russian groups them.
    EXPECT_EQ(Results()->CheckCases->item(0, 2)->text(), QStringLiteral("превышен предел шагов (5\u00A0000\u00A0000)"));
    EXPECT_EQ(Results()->CheckCases->item(0, 3)->text(), QStringLiteral("5\u00A0000\u00A0000"));
}

TEST_F(CheckWindow, CancelStopsACaseWithAStepLimitOfDays)
{
    UseCounter();
    QTemporaryDir dir;
    const QString path = dir.filePath("days.toml");
    std::ofstream(path.toStdString()) << "title = \"Дни\"\n[[case]]\ntape = \"1\"\nat = 992\nstart = 991\n"
                                         "step_limit = 1125899906842624\n";
    ChooseExercise(Check()->MCheckExercise, path);
    ASSERT_TRUE(PumpUntil([&] { return Check()->CheckProgress && Check()->CheckProgress->maximum() == 1; }));
    ClickCancel();
    ASSERT_TRUE(PumpUntil([&] { return !Check()->Checking() && Results()->isVisible(); }));
    EXPECT_EQ(Results()->CheckCases->rowCount(), 0);
    EXPECT_NE(Results()->CheckSummary->text().indexOf(QStringLiteral("проверка прервана")), -1);
}

// The cases a reference machine makes are runs too, and Cancel stops them.
TEST_F(CheckWindow, CancelStopsMakingCasesFromAReference)
{
    QTemporaryDir dir;
    MachineFile counter;
    counter.StateCount = 3;
    counter.Cells = {"", "1>2", "0>2", "", "0<1", "1<1"};
    std::ofstream(dir.filePath("counter.vx0").toStdString(), std::ios::binary) << WriteMachineFile(counter);
    const QString path = dir.filePath("days.toml");
    std::ofstream(path.toStdString()) << "title = \"Дни\"\n[[generate]]\nreference = \"counter.vx0\"\n"
                                         "symbols = \"1\"\nmin_length = 1\nmax_length = 1\nat = 992\nstart = 991\n"
                                         "step_limit = 1125899906842624\n";
    ChooseExercise(Check()->MCheckExercise, path);
    ASSERT_TRUE(PumpUntil([&] { return Check()->CheckProgress != nullptr; }));
    ClickCancel();
    ASSERT_TRUE(PumpUntil([&] { return !Check()->Checking(); }));
    EXPECT_EQ(Check()->CheckProgress, nullptr);
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(CheckWindow, ABadExerciseIsToldWithItsLineAndNothingRuns)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.toml");
    std::ofstream(path.toStdString()) << "title = \"x\"\n[[case]]\ntape = \"12\"\n";
    ChooseExercise(Check()->MCheckExercise, path);
    ASSERT_TRUE(PumpUntil([&] { return !Check()->Checking() && !sink.shown.empty(); }));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].Id, MessageId::ExerciseUnreadable);
    EXPECT_EQ(sink.shown[0].Text, "Файл задания не прочитан: " + path.toStdString() +
                                      ":3:8: поле «case[1].tape»: на ленте допустимы только символы 0, 1 и _ "
                                      "(пустая клетка)");
    EXPECT_FALSE(Results()->isVisible());
}

TEST_F(CheckWindow, ANewMachineFromAnExerciseCarriesItsStatement)
{
    SetCommand(1, 1, "1!0");
    ChooseExercise(Check()->MNewFromExercise, kExamples + "/unary-add.toml");
    EXPECT_EQ(Table()->Cell(2, 1), "");
    const QString memo = form->MemoDano->toPlainText();
    EXPECT_TRUE(memo.startsWith(QStringLiteral("Условия задачи:\nСложение в унарной записи\nНа ленте два блока")))
        << memo.toStdString();
}

// It drops the machine as New does, and so asks first about a changed one.
TEST_F(CheckWindow, ANewMachineFromAnExerciseAsksAboutAChangedMachine)
{
    TypeCommand(2, 1, QStringLiteral("1>1"));
    TestQuestions().answer = SaveAnswer::Cancel;
    ChooseExercise(Check()->MNewFromExercise, kExamples + "/unary-add.toml", false);
    ASSERT_EQ(TestQuestions().asked.size(), 1u);
    EXPECT_EQ(TestQuestions().asked[0].Text, "Сохранить изменения в машине «БезИмени»?");
    EXPECT_EQ(Table()->Cell(2, 1), "1>1");

    TestQuestions().answer = SaveAnswer::DontSave;
    ChooseExercise(Check()->MNewFromExercise, kExamples + "/unary-add.toml");
    EXPECT_EQ(TestQuestions().asked.size(), 2u);
    EXPECT_EQ(Table()->Cell(2, 1), "");
    EXPECT_TRUE(form->MemoDano->toPlainText().contains(QStringLiteral("Сложение в унарной записи")));
}

// A pipe chosen by mistake, or a file of keys nested beyond any exercise,
// is told and leaves the window as it was: it neither waits for a writer
// that never comes nor lets the TOML reader recurse until the stack ends.
TEST_F(CheckWindow, AHostileExerciseIsToldAndTheMachineStays)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath("pipe.toml");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString deep = dir.filePath("deep.toml");
    {
        std::ofstream out(deep.toStdString());
        out << "title = \"x\"\n";
        for (int i = 0; i < 40000; ++i)
            out << "a.";
        out << "b = 1\n";
    }
    const struct {
        QString path;
        std::string told;
    } files[] = {
        {pipe, ": не файл задания (канал или устройство)"},
        {deep, ":2:129: слишком глубокая вложенность ключей (больше 64 уровней)"},
    };
    SetCommand(1, 1, "1>1");
    TestQuestions().answer = SaveAnswer::DontSave;
    for (const auto& file : files) {
        for (QAction* item : {Check()->MNewFromExercise, Check()->MCheckExercise}) {
            SCOPED_TRACE(file.path.toStdString() + " " + item->text().toStdString());
            sink.shown.clear();
            ChooseExercise(item, file.path);
            ASSERT_TRUE(PumpUntil([&] { return !Check()->Checking() && !sink.shown.empty(); }));
            ASSERT_EQ(sink.shown.size(), 1u);
            EXPECT_EQ(sink.shown[0].Id, MessageId::ExerciseUnreadable);
            EXPECT_EQ(sink.shown[0].Text, "Файл задания не прочитан: " + file.path.toStdString() + file.told);
            EXPECT_EQ(Table()->Cell(2, 1), "1>1");
            EXPECT_FALSE(Results()->isVisible());
        }
    }
}

TEST_F(CheckWindow, ANewMachineFromAnExerciseIsOffWhileARunIsOpen)
{
    SetCommand(1, 1, "0>1");
    Click(form->TBTrace);
    ASSERT_TRUE(form->Run->Running());
    EXPECT_FALSE(Check()->MNewFromExercise->isEnabled());
    EXPECT_TRUE(Check()->MCheckExercise->isEnabled());
    Click(form->TBStop);
    EXPECT_FALSE(form->Run->Running());
    EXPECT_TRUE(Check()->MNewFromExercise->isEnabled());
}

// A case's input would change the tape under an open run: the button is off
// for as long as one is open, whether it opened before the check or after.
TEST_F(CheckWindow, PuttingACaseOnTheTapeIsOffWhileARunIsOpen)
{
    SetCommand(1, 1, "1!0");
    SetCommand(1, 2, "0<1");
    Click(form->TBTrace);
    ASSERT_TRUE(form->Run->Running());
    ASSERT_TRUE(CheckAgainst(kExamples + "/increment.toml"));
    ASSERT_EQ(Results()->SelectedCase(), 0);
    EXPECT_FALSE(Results()->BLoadCase->isEnabled());
    ClickRow(1);
    EXPECT_FALSE(Results()->BLoadCase->isEnabled());

    Click(form->TBStop);
    ASSERT_FALSE(form->Run->Running());
    EXPECT_TRUE(Results()->BLoadCase->isEnabled());
    Click(form->TBTrace);
    ASSERT_TRUE(form->Run->Running());
    EXPECT_FALSE(Results()->BLoadCase->isEnabled());
    const std::string tape = Tape()->Cell(9, 1);
    QTest::mouseClick(Results()->BLoadCase, Qt::LeftButton);
    EXPECT_EQ(Tape()->Cell(9, 1), tape);
    Click(form->TBStop);
    EXPECT_TRUE(Results()->BLoadCase->isEnabled());
}

// A machine imported from another tool, over its own order of the symbols
// and its own blank, is checked as the window's own; one without the
// exercise's symbols is told why, not shown as a cancelled check.
TEST_F(CheckWindow, AnotherToolsMachineIsCheckedAndOneShortOfSymbolsIsToldWhy)
{
    QTemporaryDir dir;
    const QString morphett = dir.filePath("replace.txt");
    std::ofstream(morphett.toStdString()) << "; a -> b\n0 a b r 0\n0 b b r 0\n0 _ _ * halt\n";
    ASSERT_TRUE(form->ImportMachineFile(morphett));
    ASSERT_EQ(form->Document.Alphabet().SymbolsText(), "_ a b");
    ASSERT_TRUE(CheckAgainst(kExamples + "/replace-ab.toml"));
    EXPECT_EQ(Results()->CheckSummary->text(), QStringLiteral("Задание «Замена a на b»: пройдено 133 из 133"));

    form->OpenDialog1CanClose(kExamples + "/increment-model.vx0");
    sink.shown.clear();
    ASSERT_TRUE(CheckAgainst(kExamples + "/replace-ab.toml"));
    EXPECT_EQ(Results()->CheckSummary->text(),
              QStringLiteral("Задание «Замена a на b»: машина не проверена: в алфавите машины «0 1» нет символов "
                             "задания «a», «b»"));
    EXPECT_EQ(Results()->CheckCases->rowCount(), 0);
    EXPECT_FALSE(Results()->BLoadCase->isEnabled());
    EXPECT_TRUE(sink.shown.empty());
}

// A case over symbols beyond ASCII goes onto the tape as its symbols, in a
// machine that orders them otherwise and has a marker of its own.
TEST_F(CheckWindow, ACaseOverSymbolsBeyondAsciiGoesOntoTheTape)
{
    QTemporaryDir dir;
    const QString exercise = dir.filePath("greek.toml");
    std::ofstream(exercise.toStdString()) << "title = \"α на β\"\nalphabet = \"α β _\"\nblank = \"_\"\n"
                                             "[[case]]\ntape = \"αβα\"\nexpect = \"βββ\"\n"
                                             "[[case]]\ntape = \"β_α\"\nat = 5\nstart = 7\nexpect = \"β_β\"\n";
    // Crosses α off as ✗ and never takes the crosses back.
    const QString machine = dir.filePath("crosses.txt");
    std::ofstream(machine.toStdString()) << "0 β β r 0\n0 α ✗ r 0\n0 _ _ * halt\n";
    ASSERT_TRUE(form->ImportMachineFile(machine));
    sink.shown.clear();
    ASSERT_TRUE(CheckAgainst(exercise));
    EXPECT_EQ(Results()->CheckSummary->text(), QStringLiteral("Задание «α на β»: пройдено 0 из 2"));
    ClickRow(1);
    ASSERT_EQ(Results()->SelectedCase(), 1);
    QTableWidget* tapes = Results()->CheckTapes;
    QString input, actual;
    for (int col = 0; col < tapes->columnCount(); ++col) {
        input += TapeCell(tapes, 0, col);
        actual += TapeCell(tapes, 2, col);
    }
    EXPECT_EQ(input, QStringLiteral("βα"));
    EXPECT_EQ(actual, QStringLiteral("β✗"));
    EXPECT_NE(Results()->CheckReasons->text().indexOf(QStringLiteral("в клетке 7 остался символ машины «✗»")), -1)
        << Results()->CheckReasons->text().toStdString();

    QTest::mouseClick(Results()->BLoadCase, Qt::LeftButton);
    EXPECT_TRUE(sink.shown.empty());
    for (int cell = 0; cell < 12; ++cell) {
        const QString want = cell == 4 ? QStringLiteral("β") : cell == 6 ? QStringLiteral("α") : QString();
        EXPECT_EQ(Tape()->ShownText(cell, 1), want) << cell;
    }
    EXPECT_EQ(form->Document.StartCell(), 6);
}

// Watches every event of the UI thread for the step count of the open run:
// the run resets it when it closes, after the last step has been shown.
struct StepWatch : QObject {
    const Form1Run& run;
    int64_t seen = 0;
    explicit StepWatch(const Form1Run& r) : run(r) {}
    bool eventFilter(QObject*, QEvent*) override
    {
        seen = std::max(seen, run.Steps());
        return false;
    }
};

// The same machine run through the window at speed 0 and through the
// checker ends with the same tape, head and step count.
TEST_F(CheckWindow, TheWindowAtSpeedZeroAndTheCheckerAgree)
{
    struct Row {
        const char* what;
        std::vector<std::pair<std::pair<int, int>, const char*>> commands;  // (state, row) -> text
        std::string input;
        int32_t at;
        int32_t start;
    };
    const Row table[] = {
        {"increment 1011", {{{1, 1}, "1!0"}, {{1, 2}, "0<1"}}, "1011", 6, 9},
        {"increment off the tape's start", {{{1, 1}, "1!0"}, {{1, 2}, "0<1"}}, "11", 0, 1},
        {"copy of 111",
         {{{1, 2}, "0>2"}, {{2, 2}, "1>2"}, {{2, 1}, " >3"}, {{3, 2}, "1>3"}, {{3, 1}, "1<4"}, {{4, 2}, "1<4"},
          {{4, 1}, " <5"}, {{5, 2}, "1<5"}, {{5, 1}, "1>1"}},
         "111", 9, 9},
        {"unary 2 + 3", {{{1, 2}, "1>1"}, {{1, 1}, "1>2"}, {{2, 2}, "1>2"}, {{2, 1}, " <3"}, {{3, 2}, " !0"}}, "11 111", 9,
         9},
        {"off the tape's end", {{{1, 1}, "1>1"}, {{1, 2}, "1>1"}}, "", 0, 990},
    };
    form->MFast->trigger();
    StepWatch watch(*form->Run);
    App().installEventFilter(&watch);
    for (const Row& row : table) {
        form->NewMachine();
        form->TableTools->AddState();
        form->TableTools->AddState();
        for (auto& [at, text] : row.commands)
            SetCommand(at.first, at.second, text);
        for (size_t i = 0; i < row.input.size(); ++i)
            if (row.input[i] != ' ')
                TypeOnTape(Tape(), row.at + static_cast<int>(i), row.input[i]);
        form->Document.SetStartCell(row.start);
        sink.shown.clear();
        sink.onShow = [&](MessageId) { watch.seen = std::max(watch.seen, form->Run->Steps()); };
        watch.seen = 0;

        ::ClickButton(form->ButtonOf(form->TBRun));
        ASSERT_TRUE(PumpUntil([&] { return !form->Run->Control.WorkerActive() && !form->Run->Running(); })) << row.what;

        RunRequest request{EmptyTape(), row.start, 1000000};
        request.Tape.replace(static_cast<size_t>(row.at), row.input.size(), row.input);
        const RunOutcome checker = MakeCaseRunner(Check()->WindowProgram())->Run(request);
        std::string windowTape = EmptyTape();
        for (int c = 0; c < kTapeLength; ++c)
            if (!Tape()->Cell(c, 1).empty())
                windowTape[static_cast<size_t>(c)] = Tape()->Cell(c, 1).front();
        EXPECT_EQ(windowTape, checker.Tape) << row.what;
        EXPECT_EQ(form->Document.StartCell(), checker.Head) << row.what;
        EXPECT_EQ(watch.seen, checker.Steps) << row.what;
        EXPECT_EQ(sink.Ids().back(), MessageId::ProgramDone) << row.what;
        EXPECT_EQ(sink.shown.size() == 2, checker.End == Ending::TapeEnd) << row.what;
    }
    App().removeEventFilter(&watch);
    sink.onShow = nullptr;
}

}  // namespace
