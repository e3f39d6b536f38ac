#pragma once

class TForm1;

// The history's commands of the main window: Undo and Redo over the
// document, with the file name each action kept and the window following
// the document after them. The edit menu's handlers call these.
class Form1Edits {
public:
    explicit Form1Edits(TForm1& form) : form_(form) {}

    // Typing not yet made an action becomes one first. Nothing while an edit
    // is open or a run holds the history.
    void Undo();
    void Redo();

private:
    TForm1& form_;
};
