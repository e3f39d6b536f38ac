#pragma once

#include "Replication.h"

#include <QDialog>

#include <functional>

class Grid;
class MachineDocument;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Размножить и изменить команду": writes one sample command over the current
// column, row or the whole program table. Non-modal; created once and only
// shown and hidden, so its choices stay from one opening to the next.
class TForm4 : public QDialog {
    Q_OBJECT

public:
    explicit TForm4(QWidget* parent = nullptr);
    ~TForm4() override;

    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QPushButton* BOK;
    QPushButton* BCancel;
    QGroupBox* GroupBox1;
    QRadioButton* AllCol;
    QRadioButton* AllRow;
    QRadioButton* AllTable;
    QCheckBox* CSymb;
    QCheckBox* CRot;
    QCheckBox* CStat;
    QCheckBox* CB1;

    // The machine whose table OK writes to and the grid that shows it (its
    // current cell is the one OK writes around); the main window sets both once.
    void SetProgramTable(MachineDocument* document, Grid* table) { document_ = document; table_ = table; }
    // Around the writing of the table: OK is one edit of the machine.
    std::function<void()> EditBegins;
    std::function<void()> EditEnds;

    // Shows the dialog centred over the main window with the sample text.
    void ShowWithSample(QWidget* over, const QString& sample);

    ReplicationOptions Options() const;

public slots:
    void BOKClick();
    void BCancelClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    MachineDocument* document_ = nullptr;
    Grid* table_ = nullptr;
};

extern TForm4* Form4;
