// The "Проверка" menu of the main window.
#include "Unit1Check.h"

#include "CheckResultsWindow.h"
#include "Command.h"
#include "GridWidget.h"
#include "MessageBoxSink.h"
#include "Messages.h"
#include "ProgramTable.h"
#include "Unit1.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressDialog>

#include <memory>

Form1Check::Form1Check(TForm1& form) : QObject(&form), form_(form)
{
    setObjectName(QStringLiteral("Form1Check"));
    MCheck = new QMenu(QStringLiteral("Проверка"), form.Menus);
    MCheck->setObjectName(QStringLiteral("MCheck"));
    MCheck->setFont(form.font());
    form.Menus->insertMenu(form.N1->menuAction(), MCheck);
    MCheckExercise = MCheck->addAction(QStringLiteral("Проверить по заданию..."));
    MCheckExercise->setObjectName(QStringLiteral("MCheckExercise"));
    MNewFromExercise = MCheck->addAction(QStringLiteral("Новая машина по заданию..."));
    MNewFromExercise->setObjectName(QStringLiteral("MNewFromExercise"));
    connect(MCheckExercise, &QAction::triggered, this, &Form1Check::MCheckExerciseClick);
    connect(MNewFromExercise, &QAction::triggered, this, &Form1Check::MNewFromExerciseClick);
    // A new machine from an exercise is a New: it is there when New is (a run takes both away).
    connect(form.MNew, &QAction::changed, this, [this] { MNewFromExercise->setEnabled(form_.MNew->isEnabled()); });

    CheckOpenDialog = new QFileDialog(&form);
    CheckOpenDialog->setObjectName(QStringLiteral("CheckOpenDialog"));
    CheckOpenDialog->setOption(QFileDialog::DontUseNativeDialog, true);
    CheckOpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
    CheckOpenDialog->setFileMode(QFileDialog::ExistingFile);
    CheckOpenDialog->setNameFilters({QStringLiteral("Задание (*.toml)"), QStringLiteral("Все файлы (*)")});

    Results = new CheckResultsWindow(form);
}

Form1Check::~Form1Check()
{
    cancel_ = true;
    Join();
}

void Form1Check::Join()
{
    if (worker_.joinable())
        worker_.join();
}

CheckProgram Form1Check::WindowProgram() const
{
    // The cells as a run reads them: commands naming a state without a
    // column stay, as they do in the table.
    CheckProgram program;
    program.StateCount = StateColumnCount(*form_.SGProg);
    program.HeadCell = form_.State.HeadCell;
    for (int row = 1; row <= kAlphabetSize; ++row)
        for (int col = 1; col <= program.StateCount; ++col) {
            const auto command = ReadCommandCell(*form_.SGProg, col, row);
            program.Cells.push_back(command ? CanonicalText(*command) : std::string());
        }
    return program;
}

void Form1Check::MCheckExerciseClick()
{
    CheckOpenDialog->setWindowTitle(QStringLiteral("Проверить по заданию"));
    const auto chosen = connect(CheckOpenDialog, &QFileDialog::fileSelected, this, &Form1Check::StartCheck);
    CheckOpenDialog->exec();
    disconnect(chosen);
}

void Form1Check::MNewFromExerciseClick()
{
    CheckOpenDialog->setWindowTitle(QStringLiteral("Новая машина по заданию"));
    const auto chosen = connect(CheckOpenDialog, &QFileDialog::fileSelected, this, &Form1Check::NewFromExercise);
    CheckOpenDialog->exec();
    disconnect(chosen);
}

void Form1Check::Fail(const ExerciseError& error)
{
    Messages().Show(MessageId::ExerciseUnreadable, FormatMessage(MessageId::ExerciseUnreadable, error.ToString()));
}

void Form1Check::NewFromExercise(const QString& path)
{
    if (!form_.MNew->isEnabled())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Fail({path.toStdString(), 0, 0, "", "файл задания не открывается"});
        return;
    }
    const QByteArray text = file.readAll();
    const auto reading = ReadExercise(std::string_view(text.constData(), static_cast<size_t>(text.size())),
                                      path.toStdString());
    if (!reading.Exercise) {
        Fail(reading.Error);
        return;
    }
    form_.NewMachine();
    QString task = QStringLiteral("Условия задачи:\n") + QString::fromStdString(reading.Exercise->Title);
    if (!reading.Exercise->Statement.empty())
        task += QStringLiteral("\n") + QString::fromStdString(reading.Exercise->Statement);
    form_.MemoDano->setPlainText(task);
}

void Form1Check::StartCheck(const QString& path)
{
    // The check copies the table and runs on tapes of its own, so it may
    // also start while a run of the window is open.
    if (Checking())
        return;
    cancel_ = false;
    CheckProgress = new QProgressDialog(QStringLiteral("Проверка по заданию..."), QStringLiteral("Отмена"), 0, 0, &form_);
    CheckProgress->setObjectName(QStringLiteral("CheckProgress"));
    CheckProgress->setWindowTitle(QStringLiteral("Проверка"));
    CheckProgress->setWindowModality(Qt::WindowModal);
    CheckProgress->setMinimumDuration(0);
    CheckProgress->setAutoClose(false);
    CheckProgress->setAutoReset(false);
    connect(CheckProgress, &QProgressDialog::canceled, this, [this] { cancel_ = true; });
    CheckProgress->show();

    // The worker gets copies: it shares nothing with the window but the flag
    // and what it posts back to the UI thread.
    worker_ = std::thread([this, program = WindowProgram(), file = path.toStdString()] {
        auto reading = LoadExercise(file);
        if (!reading.Exercise) {
            QMetaObject::invokeMethod(this, [this, error = reading.Error] {
                Join();
                CheckProgress->deleteLater();
                CheckProgress = nullptr;
                Fail(error);
            }, Qt::QueuedConnection);
            return;
        }
        auto exercise = std::make_shared<Exercise>(std::move(*reading.Exercise));
        const int total = static_cast<int>(exercise->Cases.size());
        QMetaObject::invokeMethod(this, [this, total, title = exercise->Title] {
            if (!CheckProgress)
                return;
            CheckProgress->setMaximum(total);
            CheckProgress->setLabelText(QStringLiteral("Проверка по заданию «%1»...").arg(QString::fromStdString(title)));
        }, Qt::QueuedConnection);
        auto result = std::make_shared<MachineResult>(CheckProgramCases(
            *exercise, program, file, &cancel_,
            [this](int done) {
                QMetaObject::invokeMethod(this, [this, done] {
                    if (CheckProgress)
                        CheckProgress->setValue(done);
                }, Qt::QueuedConnection);
            },
            true));
        const bool cancelled = static_cast<int>(result->Cases.size()) < total;
        QMetaObject::invokeMethod(this, [this, exercise, result, cancelled] {
            Join();
            Finish(*exercise, std::move(*result), cancelled);
        }, Qt::QueuedConnection);
    });
}

void Form1Check::Finish(const Exercise& exercise, MachineResult result, bool cancelled)
{
    if (CheckProgress) {
        CheckProgress->deleteLater();
        CheckProgress = nullptr;
    }
    Results->ShowResults(exercise, std::move(result), cancelled);
    Results->show();
    Results->raise();
}
