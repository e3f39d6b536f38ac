#pragma once

#include "EditNames.h"

#include <string>

class MachineDocument;
struct MachineState;
class TapeAlphabet;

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

// What the alphabet's commands need of the window: the question before rows
// with commands go, the edits of the history, the views after a change, and
// the alphabet's dialog.
class AlphabetViews {
public:
    virtual ~AlphabetViews() = default;
    // The symbols whose rows go, as the question names them; true goes on.
    virtual bool AskRowsGo(const std::string& symbols) = 0;
    virtual void BeginEdit() = 0;
    virtual void CommitEdit(EditName name) = 0;
    virtual void AlphabetChanged() = 0;
    // The dialog opens on the alphabet as it stands; what it takes comes back to Take.
    virtual void OpenDialog(const TapeAlphabet& alphabet) = 0;
};

// The alphabet's commands over the document: the dialog, the question
// before rows with commands go, the change as one action.
class Form1Alphabet {
public:
    Form1Alphabet(MachineDocument& document, const MachineState& state, AlphabetViews& views)
        : document_(document), state_(state), views_(views)
    {
    }

    // The dialog, not while steps run.
    void Edit();
    // Whether the rows with commands that the alphabet takes away may go:
    // true when there are none, else the user's answer.
    bool RowsMayGo(const TapeAlphabet& alphabet);
    // The machine takes the alphabet, as one action; false when the user
    // keeps the rows that would go.
    bool Apply(const TapeAlphabet& alphabet);
    // The machine takes the alphabet, as one action, without a question.
    void Take(const TapeAlphabet& alphabet);

private:
    MachineDocument& document_;
    const MachineState& state_;
    AlphabetViews& views_;
};
