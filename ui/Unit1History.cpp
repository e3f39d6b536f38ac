// The run's history: Step back and the window of the run's diagram (their
// actions are the command table's).
#include "Unit1.h"
#include "Unit1Run.h"

#include "MessageBoxSink.h"
#include "Messages.h"
#include "ShowOver.h"
#include "SpaceTimeWindow.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

void TForm1::TBStepBackClick() { Run->StepBack(); }

void TForm1::TBSpaceTimeClick()
{
    if (!SpaceTime) {
        SpaceTime = new SpaceTimeWindow(Run->Engine.Record(), this);
        SpaceTime->GoToStep = [this](int64_t step) { return Run->GoToStep(step); };
        SpaceTime->InstantRunning = [this] { return Run->Control.InstantActive(); };
        SpaceTime->MachineAlphabet = [this] { return Document.Alphabet(); };
    }
    PlaceBesideMain(SpaceTime, this);
    SpaceTime->show();
    SpaceTime->raise();
    SpaceTime->activateWindow();
}
