// The main window's program table: validation, drawing, focus, stop marks, its menu.
#include "Unit1.h"

#include "Command.h"
#include "GridWidget.h"
#include "MessageBoxSink.h"
#include "ProgramTable.h"
#include "TextCodec.h"

#include <QAction>
#include <QPainter>

void TForm1::SGProgKeyDown(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        NormalizeCommandCell(*SGProg, SGProg->Col(), SGProg->Row(), State.StopMarks, Messages());
}

void TForm1::SGProgSelectCell(int col, int row)
{
    SelectTableCell(*SGProg, LastSelectedCell, col, row, State.StopMarks, Messages());
}

void TForm1::SGProgDrawCell(QPainter& painter, int col, int row, const QRect& rect)
{
    const auto look = LookOfCommandCell(*SGProg, col, row, State.StateColumn, State.SymbolRow, State.StopMarks);
    if (!look)
        return;
    // Covers the selection highlight too: a command always shows in its colour.
    SGProg->DrawCellPicture(painter, rect, QColor(look->R, look->G, look->B), Qt::black, FromCp1251(look->Text));
}

QString TForm1::SGProgShownText(int col, int row) const
{
    const auto look = LookOfCommandCell(*SGProg, col, row, State.StateColumn, State.SymbolRow, State.StopMarks);
    return look ? FromCp1251(look->Text) : QString();
}

int TForm1::SGProgCellState(int col, int row) const
{
    // The two things besides a cell's text that colour it.
    return (col == State.StateColumn && row == State.SymbolRow ? 1 : 0) | (State.StopMarks.Find(col, row) >= 0 ? 2 : 0);
}

void TForm1::SGProgEnter() { TBSetPause->setEnabled(true); }

void TForm1::SGProgExit() { TBSetPause->setEnabled(false); }

void TForm1::TBSetPauseClick()
{
    ToggleStopMark(*SGProg, SGProg->Col(), SGProg->Row(), State.StopMarks);
    SGProg->Repaint();
}

void TForm1::AddCClick()
{
    AddStateColumns(*SGProg, 1);
    if (StateColumnCount(*SGProg) == 2)
        DelC->setEnabled(true);
}

void TForm1::DelCClick()
{
    if (RemoveStateColumns(*SGProg, 1))
        DelC->setEnabled(false);
}

void TForm1::ClearTableClick() { ClearProgramTable(*SGProg); }

void TForm1::ClearCClick() { ClearTableColumn(*SGProg, SGProg->Col()); }

void TForm1::ClearRClick() { ClearTableRow(*SGProg, SGProg->Row()); }
