#pragma once

#include <QString>

class TForm1;
struct TapeView;

// The main window's tape commands: typing on the tape, the start cell and
// clearing, over the document's tape and start cell. The form's handlers
// call these; a check's case on the tape does too.
class Form1Tape {
public:
    explicit Form1Tape(TForm1& form) : form_(form) {}

    // Keys typed on the tape at its current cell; each key is an action.
    void Type(const QString& text);
    // The tape's cell becomes the start cell.
    void SetStartCell(int cell);
    // Every cell empty, the tape memory's save and clear off.
    void Clear();
    // The tape has taken or lost the focus: the start cell may be set only
    // on the tape, and not while steps run.
    void FocusChanged(bool focused);
    // The written part of the tape.
    const TapeView& Extent() const;

private:
    TForm1& form_;
};
