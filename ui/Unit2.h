#pragma once

#include "Tape.h"

#include <QWidget>

class GridWidget;
class QStatusBar;
class StatusPanel;

// The memory window "Информационная лента (память)": a stay-on-top tool window
// with its own tape, a working copy of the tape memory. Created once, hidden,
// and only shown and hidden afterwards.
class TForm2 : public QWidget {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    GridWidget* SGLenta;
    QStatusBar* StatusBar1;
    TapeView MemoryTape;

    // The show and hide events: the main window's TBSave follows the window,
    // and hiding stores the window's tape in the buffer.
    void FormShow();
    void FormHide();
    // A character typed on the window's tape.
    void SGLentaKeyPress(const QString& text);
    void UpdateBufferStatus();

    // The text of status panel 0, 1 or 2.
    QString PanelText(int panel) const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Moves the window in where its place would leave part of it off the screen.
    void KeepOnScreen();

    StatusPanel* panels_[3];
};

extern TForm2* Form2;
