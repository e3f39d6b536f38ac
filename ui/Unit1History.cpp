// The run's history: Step back and the window of the run's diagram.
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

void TForm1::BuildHistoryControls()
{
    auto button = [this](const char* name, const char* picture, const QString& hint, QAction* before) {
        auto* action = new QAction(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(picture))), hint, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        ToolBar1->insertAction(before, action);
        DressToolButton(action);
        return action;
    };
    // Beside Step; the diagram after Return.
    TBStepBack = button("TBStepBack", "stepback", QStringLiteral("Шаг назад"), TBPause);
    TBStepBack->setEnabled(false);
    TBStepBack->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Backspace));
    TBStepBack->setToolTip(QStringLiteral("Шаг назад (Ctrl+Backspace)"));
    const QList<QAction*> items = ToolBar1->actions();
    const qsizetype after = items.indexOf(TBReturn);
    TBSpaceTime = button("TBSpaceTime", "spacetime", QStringLiteral("Диаграмма выполнения"),
                         after + 1 < items.size() ? items[after + 1] : nullptr);

    MOptions->addSeparator();
    MOptions->addAction(TBStepBack);
    MOptions->addAction(TBSpaceTime);

    connect(TBStepBack, &QAction::triggered, this, &TForm1::TBStepBackClick);
    connect(TBSpaceTime, &QAction::triggered, this, &TForm1::TBSpaceTimeClick);
}

void TForm1::TBStepBackClick()
{
    OpenDocumentRun();
    Run->Control.StepBack();
    SettleDocumentRun();
}

void TForm1::TBSpaceTimeClick()
{
    if (!SpaceTime) {
        SpaceTime = new SpaceTimeWindow(Run->Engine.Record(), this);
        SpaceTime->GoToStep = [this](int64_t step) {
            OpenDocumentRun();
            const bool moved = Run->Control.GoToStep(step);
            SettleDocumentRun();
            return moved;
        };
        SpaceTime->InstantRunning = [this] { return Run->Control.InstantActive(); };
        SpaceTime->MachineAlphabet = [this] { return Document.Alphabet(); };
    }
    PlaceBesideMain(SpaceTime, this);
    SpaceTime->show();
    SpaceTime->raise();
    SpaceTime->activateWindow();
}
