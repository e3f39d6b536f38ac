// The main window's handlers of the tools around the machine: the tape
// memory, the table clipboard, the replication dialog, help and About.
#include "Unit1.h"
#include "Unit1Tools.h"
#include "Unit1Diagram.h"

#include "GridWidget.h"
#include "HelpWindow.h"
#include "TableClipboard.h"
#include "TapeMemory.h"
#include "TextCodec.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"

#include <QAction>
#include <QPushButton>

namespace {

// The memory window's tape while the window is shown, else none.
TapeView* ShownMemoryTape() { return Form2 != nullptr && Form2->isVisible() ? &Form2->MemoryTape : nullptr; }

}  // namespace

void TForm1::TBSaveLentaClick()
{
    EditScope edit(*this, EditName::SaveTape);
    TapeView* shown = ShownMemoryTape();
    SaveTapeToBuffer(Document, shown);
    SetBufferButton(1, true);
    SetBufferButton(2, true);
    if (shown != nullptr)
        Form2->UpdateBufferStatus();
}

void TForm1::TBRestoreLentaClick()
{
    EditScope edit(*this, EditName::RestoreTape);
    RestoreTapeFromBuffer(Document, State.MainTape, ShownMemoryTape());
    UpdateStatusBar();
    SetBufferButton(3, true);
}

void TForm1::TBShowLentaClick()
{
    Form2->show();
    Form2->raise();
    ShowBufferOnMemoryTape(Document, Form2->MemoryTape);
    Form2->UpdateBufferStatus();
}

void TForm1::CopyCClick()
{
    CopyColumn(TableClipboard, Document, SGProg->Col() - 1);
    PasteR->setVisible(false);
    PasteC->setVisible(true);
}

void TForm1::CopyRClick()
{
    CopyRow(TableClipboard, Document, SGProg->Row() - 1);
    PasteC->setVisible(false);
    PasteR->setVisible(true);
}

void TForm1::PasteCClick()
{
    EditScope edit(*this, EditName::PasteColumn);
    PasteColumn(TableClipboard, Document, SGProg->Col() - 1);
}

void TForm1::PasteRClick()
{
    EditScope edit(*this, EditName::PasteRow);
    PasteRow(TableClipboard, Document, SGProg->Row() - 1);
}

void TForm1::N6Click()
{
    // The stored text as it stands, not validated and not rewritten.
    Form4->ShowWithSample(this, FromUtf8(SGProg->Cell(SGProg->Col(), SGProg->Row())));
}

void TForm1::N7Click() { ShowApplicationHelp(this); }

void TForm1::N2Click() { Form3->ShowAbout(this); }

void CreateToolWindows(TForm1* main)
{
    // In this order, hidden; each lives as long as the main window.
    new TForm2(main);
    new TForm3(main);
    new TForm4(main);
    Form4->SetProgramTable(&main->Document, main->SGProg);
    Form4->EditBegins = [main] { main->BeginEdit(); };
    Form4->EditEnds = [main] { main->CommitEdit(EditName::Replicate); };
    // OK would write into the table under the running machine: it is off
    // while steps run, as the table itself is.
    QObject::connect(main->SGProg, &GridWidget::EnabledSwitched, Form4->BOK, &QPushButton::setEnabled);
    CreateStateDiagram(main);
}
