// Unsaved work: whether the machine has changed since it was last made new,
// loaded or saved, and the question before a command drops a changed one.
#include "Unit1Changes.h"

#include "Unit1.h"
#include "Unit1Files.h"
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
bool Form1Changes::MachineChanged() const
{
    if (!form_.Document.Changed())
        return false;
    return !SameMachine(form_.CaptureMachine(), form_.unchangedMachine_);
}

void Form1Changes::MarkMachineUnchanged()
{
    // A run not yet returned is closed: what it left is what was saved. A
    // run still open (paused, or going on) opens again at once: undo stays
    // off until it is closed, and what it does after the save is an action
    // of its own.
    const bool goesOn = form_.State.Running || (form_.Run && form_.Run->Control.WorkerActive());
    form_.Document.MarkSaved(EditNameText(EditName::Run));
    if (goesOn) {
        form_.Document.OpenRun();
        form_.runOpenedAtSave_ = true;
    }
    form_.unchangedMachine_ = form_.CaptureMachine();
    form_.UpdateUndoActions();
}

bool Form1Changes::QuerySaveChanges()
{
    if (!MachineChanged())
        return true;
    const std::string& fileName = form_.Files->FileName();
    const QString name = fileName.empty() ? QString::fromUtf8(UnnamedMachineText())
                                          : QFileInfo(QString::fromStdString(fileName)).fileName();
    switch (Questions().Ask(MessageId::SaveChanges, name.toStdString())) {
    case SaveAnswer::Save: {
        // As Save does: the dialog for a machine without a file. Cancelling
        // it, or a failed write, keeps the machine, and under its old name:
        // the name of a file never written would be asked about next time.
        const int before = form_.Files->SuccessfulSaves();
        const std::string name = fileName;
        form_.TBSaveClick();
        if (form_.Files->SuccessfulSaves() != before)
            return true;
        if (form_.Files->FileName() != name)
            form_.Files->SetFileName(name);
        return false;
    }
    case SaveAnswer::DontSave:
        return true;
    case SaveAnswer::Cancel:
        return false;
    }
    return false;
}

bool TForm1::MachineChanged() { return Changes->MachineChanged(); }

void TForm1::MarkMachineUnchanged() { Changes->MarkMachineUnchanged(); }

bool TForm1::QuerySaveChanges() { return Changes->QuerySaveChanges(); }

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
