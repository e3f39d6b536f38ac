#pragma once

#include "TapeAlphabet.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QDialogButtonBox;

// "Алфавит...": the machine's symbols in one field, its blank in another.
// An item of Правка rather than a field over the table: the table's row
// headers show the alphabet already, a change is one action of the history
// like the others there, and an alphabet half typed never reaches the machine.
// OK takes only an alphabet the machine accepts; what is wrong stays in the
// dialog until the user mends it or cancels.
class AlphabetDialog : public QDialog {
    Q_OBJECT
public:
    explicit AlphabetDialog(QWidget* parent);

    // Opens the dialog with the alphabet as it stands.
    void Start(const TapeAlphabet& alphabet);
    // The alphabet taken by OK.
    const std::optional<TapeAlphabet>& Taken() const { return taken_; }

    QLineEdit* EditAlphabet;
    QLineEdit* EditBlank;
    QLabel* LabelProblem;
    QDialogButtonBox* Buttons;
    // Asked before OK takes an alphabet the machine accepts (rows with
    // commands that would go); false keeps the dialog open as typed.
    std::function<bool(const TapeAlphabet&)> MayTake;

    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The labels wrap their lines, which a window's minimum size does not
    // follow: at every change of the texts or the width the dialog is made
    // at least as tall as its lines need at that width.
    void FitHeight();

    std::optional<TapeAlphabet> taken_;
};
