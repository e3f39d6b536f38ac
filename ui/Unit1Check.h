#pragma once

#include "Check.h"
#include "Exercise.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class CheckResultsWindow;
class QAction;
class QFileDialog;
class QMenu;
class QProgressDialog;
class TForm1;

// The main window's "Проверка" menu: checking the machine against an
// exercise on a worker thread, and a new machine from an exercise.
class Form1Check final : public QObject {
    Q_OBJECT

public:
    // Adds the menu before the "?" menu.
    explicit Form1Check(TForm1& form);
    // Stops a check under way and waits for its thread.
    ~Form1Check() override;

    // The program of the window as the checker runs it.
    CheckProgram WindowProgram() const;

    // Checks the window's machine against the exercise file on the worker.
    void StartCheck(const QString& path);
    // A new machine whose task memo holds the exercise's statement.
    void NewFromExercise(const QString& path);
    bool Checking() const { return worker_.joinable(); }

    QMenu* MCheck = nullptr;
    QAction* MCheckExercise = nullptr;
    QAction* MNewFromExercise = nullptr;
    QFileDialog* CheckOpenDialog = nullptr;  // while it runs; made for each use
    QProgressDialog* CheckProgress = nullptr;
    CheckResultsWindow* Results = nullptr;

public slots:
    void MCheckExerciseClick();
    void MNewFromExerciseClick();

private slots:
    // Takes what the worker has posted: progress, then the results or an error.
    void Collect();

private:
    void ChooseExercise(const QString& title, void (Form1Check::*chosen)(const QString&));

    struct Mailbox {
        std::mutex Mutex;
        int Total = -1;  // the number of cases, once the exercise is read
        std::string Title;
        int Done = 0;
        bool Finished = false;
        bool Cancelled = false;
        std::optional<ExerciseError> Error;
        std::optional<::Exercise> Exercise;
        std::optional<MachineResult> Result;

        Mailbox() = default;
        Mailbox& operator=(Mailbox&& other) noexcept
        {
            Total = other.Total;
            Title = std::move(other.Title);
            Done = other.Done;
            Finished = other.Finished;
            Cancelled = other.Cancelled;
            Error = std::move(other.Error);
            Exercise = std::move(other.Exercise);
            Result = std::move(other.Result);
            return *this;
        }
    };

    void Finish(const Exercise& exercise, MachineResult result, bool cancelled);
    void Fail(const ExerciseError& error);
    void Join();

    TForm1& form_;
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    Mailbox mailbox_;
};
