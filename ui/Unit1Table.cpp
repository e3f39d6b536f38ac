// The main window's program table: validation, drawing, focus, stop marks, its menu.
#include "Unit1.h"

#include "Accessibility.h"
#include "Command.h"
#include "GridWidget.h"
#include "MessageBoxSink.h"
#include "ProgramTable.h"
#include "TextCodec.h"
#include "WindowTexts.h"

#include <QAction>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <string>

namespace {

constexpr int kStateColumnWidth = 45;  // as designed, for the narrower original font

// The width of the readable form of the widest command that names a state of
// this many digits, with the 2 pixels before the text and 1 after it.
int CommandTextWidth(const QFontMetrics& metrics, int digits)
{
    int widest = 0;
    for (const char* command : {"0 < Q", "1 > Q", "  ! Q"})
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromLatin1(command) + QString(digits, u'8')));
    return widest + 3;
}

int Digits(int n) { return static_cast<int>(std::to_string(std::max(n, 0)).size()); }

}  // namespace

void TForm1::SGProgKeyDown(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        EditScope edit(*this, EditName::Typing, 0, true);
        Document.CheckCell(SGProg->Col() - 1, SGProg->Row() - 1, Messages());
    }
}

void TForm1::SGProgSelectCell(int col, int row)
{
    EditScope edit(*this, EditName::Typing, 0, true);
    SelectTableCell(Document, {SGProg->Col(), SGProg->Row()}, LastSelectedCell, col, row, Messages());
}

void TForm1::SGProgDrawCell(QPainter& painter, int col, int row, const QRect& rect)
{
    const auto look = LookOfCommandCell(Document, col, row, State.StateColumn, State.SymbolRow, State.StopMarks());
    if (!look)
        return;
    const QColor back(look->R, look->G, look->B);
    const QString text = FromUtf8(look->Text);
    // "%c %c Q" and the digits: the columns fit every state of the table.
    if (static_cast<int>(text.size()) - 5 <= fittedDigits_) {
        // Covers the selection highlight too: a command always shows in its colour.
        SGProg->DrawCellPicture(painter, rect, back, Qt::black, text);
        return;
    }
    // A state beyond the table's (its column removed, or typed and not yet
    // checked) is drawn condensed to the cell rather than cut to another number.
    const QFontMetrics metrics(painter.font());
    const int room = rect.width() - 3;
    const int width = metrics.horizontalAdvance(text);
    painter.save();
    painter.fillRect(rect, back);
    painter.setClipRect(rect);
    painter.setPen(Qt::black);
    painter.translate(rect.left() + 2, rect.top() + 2 + metrics.ascent());
    if (width > room)
        painter.scale(static_cast<qreal>(room) / width, 1.0);
    painter.drawText(0, 0, text);
    painter.restore();
}

QString TForm1::SGProgShownText(int col, int row) const
{
    const auto look = LookOfCommandCell(Document, col, row, State.StateColumn, State.SymbolRow, State.StopMarks());
    return look ? FromUtf8(look->Text) : QString();
}

QString TForm1::SGProgDescription(int col, int row) const
{
    // A mark shows on a cell that holds a command, as the table draws it.
    const bool marked = State.StopMarks().Find(col, row) >= 0 &&
                        LookOfCommandCell(Document, col, row, State.StateColumn, State.SymbolRow, State.StopMarks());
    return marked ? QString::fromUtf8(StopMarkDescription()) : QString();
}

int TForm1::SGProgCellState(int col, int row) const
{
    // The two things besides a cell's text that colour it.
    return (col == State.StateColumn && row == State.SymbolRow ? 1 : 0) | (State.StopMarks().Find(col, row) >= 0 ? 2 : 0);
}

void TForm1::SGProgEnter() { TBSetPause->setEnabled(true); }

void TForm1::SGProgExit() { TBSetPause->setEnabled(false); }

void TForm1::SGProgShapeChanged()
{
    // Whatever changed the shape, the item follows it: only Q0 cannot go.
    DelC->setEnabled(Document.StateCount() > 1);
    // A shrinking table pulls its current cell inside without a selection
    // change; the cell selected last follows, so that leaving checks the
    // cell the user is on and never one that has gone.
    if (LastSelectedCell.Col >= 0)
        LastSelectedCell = {SGProg->Col(), SGProg->Row()};
    // Wide enough for "1 > Q10" and every other state the table has.
    fittedDigits_ = Digits(Document.StateCount() - 1);
    const QFontMetrics metrics(SGProg->font());
    SGProg->SetDefaultColWidth(std::max(kStateColumnWidth, CommandTextWidth(metrics, fittedDigits_)));
}

void TForm1::SGProgEdited()
{
    // The cell typed into is checked when it is left, also before the
    // first selection change (the table reached by Tab at start).
    LastSelectedCell = {SGProg->Col(), SGProg->Row()};
}

void TForm1::TBSetPauseClick()
{
    EditScope edit(*this, EditName::StopMark);
    Document.ToggleStopMark(SGProg->Col() - 1, SGProg->Row() - 1);
    SGProg->Repaint();
    GridAccessibility::DescriptionChanged(SGProg, SGProg->Col(), SGProg->Row());
}

// DelC follows the table's shape in SGProgShapeChanged.
void TForm1::AddCClick()
{
    EditScope edit(*this, EditName::AddColumn);
    Document.SetStateCount(Document.StateCount() + 1);
}

void TForm1::DelCClick()
{
    EditScope edit(*this, EditName::DeleteColumn);
    // Q0 stays: the document keeps at least one state.
    Document.SetStateCount(Document.StateCount() - 1);
}

void TForm1::ClearTableClick()
{
    EditScope edit(*this, EditName::ClearTable);
    Document.ClearTable();
}

void TForm1::ClearCClick()
{
    EditScope edit(*this, EditName::ClearColumn);
    Document.ClearState(SGProg->Col() - 1);
}

void TForm1::ClearRClick()
{
    EditScope edit(*this, EditName::ClearRow);
    Document.ClearSymbol(SGProg->Row() - 1);
}
