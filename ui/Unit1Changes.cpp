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

// Compared as a whole against a record of the last new, load or save rather
// than flagged at each edit: an edit undone by hand, or a run followed by
// Return, leaves the machine as it was, and so unchanged.
bool TForm1::MachineChanged() const { return !SameMachine(CaptureMachine(), unchangedMachine_); }

void TForm1::MarkMachineUnchanged() { unchangedMachine_ = CaptureMachine(); }

bool TForm1::QuerySaveChanges()
{
    if (!MachineChanged())
        return true;
    const QString name = State.FileName.empty() ? QString::fromUtf8(UnnamedMachineText())
                                                : QFileInfo(QString::fromStdString(State.FileName)).fileName();
    switch (Questions().Ask(MessageId::SaveChanges, name.toStdString())) {
    case SaveAnswer::Save: {
        // As Save does: the dialog for a machine without a file. Cancelling
        // it, or a failed write, keeps the machine.
        const int before = successfulSaves_;
        TBSaveClick();
        return successfulSaves_ != before;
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
