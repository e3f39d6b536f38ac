#pragma once

class TForm1;

// Unsaved work of the main window: whether the machine differs from what it
// was when last made new, loaded or saved, and the question before a
// command drops a changed one. The form's methods of the same names call these.
class Form1Changes {
public:
    explicit Form1Changes(TForm1& form) : form_(form) {}

    bool MachineChanged() const;
    // The machine as it stands becomes the unchanged one.
    void MarkMachineUnchanged();
    // True when the command that drops the machine may go on.
    bool QuerySaveChanges();

private:
    TForm1& form_;
};
