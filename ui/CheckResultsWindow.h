#pragma once

#include "Check.h"
#include "Exercise.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;
class TForm1;

// The results of checking the window's machine against an exercise: a row
// per case, and the tapes of the selected case with the differing cells
// marked. BLoadCase puts the selected case's input on the main tape.
class CheckResultsWindow : public QWidget {
    Q_OBJECT

public:
    explicit CheckResultsWindow(TForm1& form);

    // Shows the results; cancelled says the check was stopped before its end.
    void ShowResults(const Exercise& exercise, MachineResult result, bool cancelled);

    // The case of the selected row, or -1.
    int SelectedCase() const;
    // The least size that shows the window's content: every case's row up
    // to a few, the reasons, the tapes and the button.
    QSize NeededSize();

    QLabel* CheckSummary = nullptr;
    QTableWidget* CheckCases = nullptr;
    QLabel* CheckReasons = nullptr;
    QTableWidget* CheckTapes = nullptr;
    QPushButton* BLoadCase = nullptr;

    // The role of a tape cell that holds the head, as the main tape frames it.
    static constexpr int kHeadRole = Qt::UserRole + 1;

public slots:
    void BLoadCaseClick();
    // Forgets the results and closes the window: they were of a machine gone.
    void Clear();

private:
    void ShowCase(int index);
    // The button is there for a selected case while no run is open.
    void UpdateLoadCase();

    TForm1& form_;
    Exercise exercise_;
    MachineResult result_;
};
