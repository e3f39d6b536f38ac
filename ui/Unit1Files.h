#pragma once

#include "MachineFormat.h"

#include <QString>

#include <string>

class MachineDocument;
struct MachineState;

// What the file commands need of the window around the document: the caption,
// the views after a file replaced the machine, a new machine, the question
// about unsaved work, and the two file dialogs.
class MachineFileViews {
public:
    virtual ~MachineFileViews() = default;
    // The file name has changed: the caption shows it.
    virtual void ShowFileName() = 0;
    // A file has replaced the machine: the views show the document anew, with
    // a new history.
    virtual void ShowOpenedMachine() = 0;
    // A new machine; with a new history unless what replaces it brings one.
    virtual void NewMachine(bool newHistory) = 0;
    // True when a command that drops the machine may go on.
    virtual bool QuerySaveChanges() = 0;
    // What was saved is the unchanged machine.
    virtual void MarkMachineUnchanged() = 0;
    // The dialogs; the chosen path comes back to Open or SaveAs.
    virtual void AskOpenPath() = 0;
    virtual void AskSavePath() = 0;
};

// The main window's machine files: New, Open, Save and Save as over the
// document and the machine's file name. The form's handlers call these.
class Form1Files {
public:
    Form1Files(MachineDocument& document, MachineState& state, MachineFileViews& views)
        : document_(document), state_(state), views_(views)
    {
    }

    // A path as the system spells it (UTF-8); empty while the machine has no file.
    const std::string& FileName() const;
    void SetFileName(std::string name);

    // Writes the machine to the file name; a failure is reported and leaves
    // any old file whole. True when the file was written.
    bool Save();
    // The path chosen in the dialog becomes the file name, with our
    // extension when it has none, and the machine is written there.
    bool SaveAs(const QString& path);
    // Save, or the dialog for a machine without a file.
    void SaveOrAsk();
    // Reads the file name into the machine; false, with the message shown and
    // the machine untouched, when the file is rejected.
    bool Reload();
    // Opens the file at path through the registry (OpenMachine): our file
    // named, another simulator's as a new, unnamed machine with its notes.
    // False, with the message shown and the machine untouched, when it does not open.
    bool Open(const QString& path, OpenWay way);
    // New and Open ask about a changed machine before they drop it.
    void New();
    void AskOpen();
    // How many saves have succeeded: a save asked for by the question about
    // unsaved work went through when this grew.
    int SuccessfulSaves() const { return successfulSaves_; }

private:
    MachineDocument& document_;
    MachineState& state_;
    MachineFileViews& views_;
    int successfulSaves_ = 0;
};
