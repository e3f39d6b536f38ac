// The main window's tape: typing, focus, the carriage frame, start cell, clearing.
#include "Unit1Tape.h"

#include "Unit1.h"

#include "GridWidget.h"
#include "MessageBoxSink.h"
#include "Messages.h"
#include "TextCodec.h"

#include <QAction>
#include <QPainter>

namespace {

void ReportNotInAlphabet(const QString& character)
{
    Messages().Show(MessageId::SymbolNotInAlphabet, ShownCharacter(character).toStdString());
}

}  // namespace

void Form1Tape::Type(const QString& text)
{
    // Each key is an action, as each cell of the table is.
    EditScope edit(form_, EditName::TapeInput);
    // Character by character: the alphabet's symbols may be any characters.
    for (const uint code : text.toUcs4()) {
        const char32_t cp = code;
        const QString one = QString::fromUcs4(&cp, 1);
        const char ch = TypedSymbolCode(one, form_.Document.Alphabet());
        if (ch == '\0') {
            ReportNotInAlphabet(one);
            continue;
        }
        {
            switch (TapeKey(form_.State.MainTape, ch, form_.Document.Alphabet())) {
            case TapeEmptied:
                form_.SetBufferButton(3, false);
                form_.SetBufferButton(0, false);
                break;
            case TapeChanged:
                form_.SetBufferButton(3, true);
                form_.SetBufferButton(0, true);
                break;
            case NotInAlphabet: ReportNotInAlphabet(one); break;
            case TapeUnchanged: break;
            }
        }
    }
    form_.UpdateStatusBar();
}

void Form1Tape::FocusChanged(bool focused)
{
    if (!focused)
        form_.TBSetStart->setEnabled(false);
    else if (!form_.State.Running)
        form_.TBSetStart->setEnabled(true);
}

const TapeView& Form1Tape::Extent() const { return form_.State.MainTape; }

void Form1Tape::SetStartCell(int cell)
{
    EditScope edit(form_, EditName::StartCell);
    form_.Document.SetStartCell(cell);
    form_.SGLenta->Repaint();
}

void Form1Tape::Clear()
{
    EditScope edit(form_, EditName::ClearTape);
    NumberTapeCells(*form_.SGLenta);
    form_.SetBufferButton(3, false);
    form_.SetBufferButton(0, false);
    form_.State.MainTape = BindTape(*form_.SGLenta);
    form_.UpdateStatusBar();
}

void TForm1::SGLentaKeyPress(const QString& text) { Tape->Type(text); }

void TForm1::SGLentaEnter() { Tape->FocusChanged(true); }

void TForm1::SGLentaExit() { Tape->FocusChanged(false); }

void TForm1::SGLentaDrawCell(QPainter& painter, int col, int row, const QRect& rect)
{
    if (col != State.HeadCell() || row != 1)
        return;
    // A blue border one pixel wide marks the start cell, or the carriage in a
    // run; four fills cost less than a stroked rectangle, at every step.
    static const QColor blue(0, 0, 255);
    painter.fillRect(rect.left(), rect.top(), rect.width(), 1, blue);
    painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, blue);
    painter.fillRect(rect.left(), rect.top(), 1, rect.height(), blue);
    painter.fillRect(rect.right(), rect.top(), 1, rect.height(), blue);
}

int TForm1::SGLentaCellState(int col, int row) const { return col == State.HeadCell() && row == 1 ? 1 : 0; }

void TForm1::TBSetStartClick() { Tape->SetStartCell(SGLenta->Col()); }

void TForm1::TBClearLentaClick() { Tape->Clear(); }
