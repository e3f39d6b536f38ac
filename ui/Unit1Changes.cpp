// Unsaved work: whether the machine has changed since it was last made new,
// loaded or saved, and the question before a command drops a changed one.
#include "Unit1.h"
#include "Unit1Run.h"

#include "MachineFileBridge.h"
#include "Messages.h"
#include "QuestionBox.h"
#include "WindowTexts.h"

#include <QCloseEvent>
#include <QFileInfo>

#include <string>

// The history says it first: at the place where the machine was last made
// new, loaded or saved, nothing has changed. Elsewhere the machine is
// compared as a whole with a record of that place: an edit undone by hand,
// or a run followed by Return, leaves the machine as it was, and so unchanged.
bool TForm1::MachineChanged()
{
    if (!Document.Changed())
        return false;
    return !SameMachine(CaptureMachine(), unchangedMachine_);
}

void TForm1::MarkMachineUnchanged()
{
    // A run not yet returned is closed: what it left is what was saved. A
    // run still open (paused, or going on) opens again at once: undo stays
    // off until it is closed, and what it does after the save is an action
    // of its own.
    const bool goesOn = State.Running || (Run && Run->Control.WorkerActive());
    Document.MarkSaved(EditNameText(EditName::Run));
    if (goesOn) {
        Document.OpenRun();
        runOpenedAtSave_ = true;
    }
    unchangedMachine_ = CaptureMachine();
    UpdateUndoActions();
}

bool TForm1::QuerySaveChanges()
{
    if (!MachineChanged())
        return true;
    const QString name = State.FileName.empty() ? QString::fromUtf8(UnnamedMachineText())
                                                : QFileInfo(QString::fromStdString(State.FileName)).fileName();
    switch (Questions().Ask(MessageId::SaveChanges, name.toStdString())) {
    case SaveAnswer::Save: {
        // As Save does: the dialog for a machine without a file. Cancelling
        // it, or a failed write, keeps the machine, and under its old name:
        // the name of a file never written would be asked about next time.
        const int before = successfulSaves_;
        const std::string name = State.FileName;
        TBSaveClick();
        if (successfulSaves_ != before)
            return true;
        if (State.FileName != name) {
            State.FileName = name;
            UpdateCaption();
        }
        return false;
    }
    case SaveAnswer::DontSave:
        return true;
    case SaveAnswer::Cancel:
        return false;
    }
    return false;
}

void TForm1::closeEvent(QCloseEvent* e)
{
    // A continuous run goes on under the question; only a close that goes
    // ahead stops its worker.
    if (!QuerySaveChanges()) {
        e->ignore();
        return;
    }
    Run->Control.Shutdown();
    QMainWindow::closeEvent(e);
}
