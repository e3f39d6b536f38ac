// The state diagram's place in the main window: its menu item and tool
// button, and what it watches: the machine's document and the run.
#include "Unit1Diagram.h"

#include "GridWidget.h"
#include "StateDiagramWindow.h"
#include "Unit1.h"
#include "Unit1Run.h"

#include <QAction>
#include <QFrame>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

StateDiagramWindow* CreateStateDiagram(TForm1* main)
{
    auto probe = [main] {
        DiagramRunPosition at;
        if (main->State.Running) {
            at.StateColumn = main->State.StateColumn;
            if (main->Run)
                at.Taken = main->Run->Engine.TakenCell();
        }
        return at;
    };
    auto* window = new StateDiagramWindow(main->Document, *main->SGProg, probe, main);
    window->setFont(main->font());
    // The menu item and the tool button are the command table's.
    QAction* item = main->Command("MStateDiagram");
    QAction* button = main->Command("TBStateDiagram");
    QObject::connect(item, &QAction::triggered, window, &StateDiagramWindow::ShowDiagram);
    QObject::connect(button, &QAction::triggered, window, &StateDiagramWindow::ShowDiagram);
    return window;
}
