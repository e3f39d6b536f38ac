// The "Проверка" menu of the main window.
#include "Unit1Check.h"

#include "CheckResultsWindow.h"
#include "Command.h"
#include "Commands.h"
#include "FileDialogs.h"
#include "GridWidget.h"
#include "MessageBoxSink.h"
#include "Messages.h"
#include "ProgramTable.h"
#include "ShowOver.h"
#include "Unit1.h"
#include "Unit1Files.h"
#include "WindowTexts.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressDialog>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

Form1Check::Form1Check(TForm1& form) : QObject(&form), form_(form)
{
    setObjectName(QStringLiteral("Form1Check"));
    // The menu and its items are the command table's.
    MCheck = form.CommandMenu(CommandPlace::CheckMenu);
    MCheckExercise = form.Command("MCheckExercise");
    MNewFromExercise = form.Command("MNewFromExercise");
    connect(MCheckExercise, &QAction::triggered, this, &Form1Check::MCheckExerciseClick);
    connect(MNewFromExercise, &QAction::triggered, this, &Form1Check::MNewFromExerciseClick);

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

CheckProgram Form1Check::WindowProgram() const { return ProgramOfDocument(form_.Document); }

// The exercise's file dialog, made for each use (FileDialogs.h).
void Form1Check::ChooseExercise(const QString& title, void (Form1Check::*chosen)(const QString&))
{
    QFileDialog* dialog =
        MakeFileDialog(&form_, QStringLiteral("CheckOpenDialog"), QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
    dialog->setNameFilters({QStringLiteral("Задание (*.toml)"), QStringLiteral("Все файлы (*)")});
    dialog->setWindowTitle(title);
    RunFileDialog(dialog, CheckOpenDialog, [this, chosen](const QString& path) { (this->*chosen)(path); });
}

void Form1Check::MCheckExerciseClick()
{
    ChooseExercise(QStringLiteral("Проверить по заданию"), &Form1Check::StartCheck);
}

void Form1Check::MNewFromExerciseClick()
{
    // It drops the machine as New does: a changed one brings the question first.
    if (!form_.QuerySaveChanges())
        return;
    ChooseExercise(QStringLiteral("Новая машина по заданию"), &Form1Check::NewFromExercise);
}

void Form1Check::Fail(const ExerciseError& error)
{
    Messages().Show(MessageId::ExerciseUnreadable, error.ToString());
}

void Form1Check::NewFromExercise(const QString& path)
{
    if (!form_.MNew->isEnabled())
        return;
    // Read as the checker reads it: a pipe or a device chosen by mistake
    // must not hold the window, nor a deep file crash it.
    ExerciseError error;
    const auto text = ReadExerciseFile(QFile::encodeName(path).toStdString(), error);
    if (!text) {
        error.Source = path.toStdString();
        Fail(error);
        return;
    }
    const auto reading = ReadExercise(*text, path.toStdString());
    if (!reading.Exercise) {
        Fail(reading.Error);
        return;
    }
    const std::string name = form_.Files->FileName();
    const uint64_t last = form_.Document.History().UndoSerial();
    {
        // An edit like any other: the machine before it is one undo away, with its file's name.
        EditScope edit(form_, EditName::NewFromExercise);
        form_.NewMachine(false);
        // The new machine works over the exercise's symbols.
        form_.Document.SetAlphabet(reading.Exercise->Alphabet);
        std::string task = TaskHeadingText() + ("\n" + reading.Exercise->Title);
        if (!reading.Exercise->Statement.empty())
            task += "\n" + reading.Exercise->Statement;
        form_.ShowMemoText(form_.MemoDano, task);
    }
    if (form_.Document.History().UndoSerial() != last)
        form_.KeepFileNameOfAction(name);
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

    // The worker gets copies and shares nothing with the window but the
    // flag and the mailbox. Qt's queue carries only a call of Collect by
    // name, with nothing the worker wrote: every exchange goes through the
    // mailbox's mutex.
    {
        std::lock_guard lock(mailbox_.Mutex);
        mailbox_ = {};
    }
    worker_ = std::thread([this, program = WindowProgram(), file = path.toStdString()] {
        auto post = [this](const std::function<void(Mailbox&)>& write) {
            {
                std::lock_guard lock(mailbox_.Mutex);
                write(mailbox_);
            }
            QMetaObject::invokeMethod(this, "Collect", Qt::QueuedConnection);
        };
        auto reading = LoadExercise(file, &cancel_);
        if (cancel_) {
            post([&](Mailbox& m) { m.Finished = m.Cancelled = true; });
            return;
        }
        if (!reading.Exercise) {
            post([&](Mailbox& m) {
                m.Error = reading.Error;
                m.Finished = true;
            });
            return;
        }
        Exercise exercise = std::move(*reading.Exercise);
        const int total = static_cast<int>(exercise.Cases.size());
        post([&](Mailbox& m) {
            m.Total = total;
            m.Title = exercise.Title;
        });
        // Every core, as turing-check uses them.
        const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        MachineResult result = CheckProgramCasesOnThreads(
            exercise, program, file, threads, &cancel_, [&](int done) { post([&](Mailbox& m) { m.Done = done; }); },
            true);
        post([&](Mailbox& m) {
            // A machine refused runs no case, and nothing was cancelled.
            m.Cancelled = !result.Damaged && static_cast<int>(result.Cases.size()) < total;
            m.Exercise = std::move(exercise);
            m.Result = std::move(result);
            m.Finished = true;
        });
    });
}

void Form1Check::Collect()
{
    Mailbox got;
    {
        std::lock_guard lock(mailbox_.Mutex);
        got.Total = mailbox_.Total;
        got.Title = mailbox_.Title;
        got.Done = mailbox_.Done;
        got.Finished = mailbox_.Finished;
        got.Cancelled = mailbox_.Cancelled;
        if (got.Finished) {
            got.Error = std::move(mailbox_.Error);
            got.Exercise = std::move(mailbox_.Exercise);
            got.Result = std::move(mailbox_.Result);
            mailbox_.Finished = false;  // later calls of a finished check find nothing to do
            mailbox_.Total = -1;
        }
    }
    if (CheckProgress && got.Total >= 0) {
        CheckProgress->setMaximum(got.Total);
        CheckProgress->setLabelText(
            QStringLiteral("Проверка по заданию «%1»...").arg(QString::fromStdString(got.Title)));
        CheckProgress->setValue(got.Done);
    }
    if (!got.Finished)
        return;
    Join();
    if (CheckProgress) {
        CheckProgress->deleteLater();
        CheckProgress = nullptr;
    }
    if (got.Error) {
        Fail(*got.Error);
        return;
    }
    if (!got.Exercise)
        return;  // cancelled while the exercise's cases were made: nothing was checked
    Finish(*got.Exercise, std::move(*got.Result), got.Cancelled);
}

void Form1Check::Finish(const Exercise& exercise, MachineResult result, bool cancelled)
{
    Results->ShowResults(exercise, std::move(result), cancelled);
    PlaceBesideMain(Results, &form_, Results->NeededSize());
    Results->show();
    Results->raise();
}
