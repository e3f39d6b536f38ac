// The main window's program table: validation, drawing, focus, stop marks, its menu.
#include "Unit1Table.h"

#include "Unit1.h"

#include "Accessibility.h"
#include "Command.h"
#include "GridWidget.h"
#include "MessageBoxSink.h"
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

namespace {

// One command of the table from its start to its end.
class TableEdit {
public:
    TableEdit(TableViews& views, EditName name, bool withTyping = false) : views_(views), name_(name)
    {
        views_.BeginEdit(withTyping);
    }
    ~TableEdit() { views_.CommitEdit(name_); }
    TableEdit(const TableEdit&) = delete;
    TableEdit& operator=(const TableEdit&) = delete;

private:
    TableViews& views_;
    EditName name_;
};

}  // namespace

void Form1Table::CheckCurrentCell(MessageSink& sink)
{
    // The check takes in the typing of the cell.
    TableEdit edit(views_, EditName::Typing, true);
    document_.CheckCell(views_.CurrentState(), views_.CurrentSymbol(), sink);
}

void Form1Table::ToggleStopMark()
{
    TableEdit edit(views_, EditName::StopMark);
    document_.ToggleStopMark(views_.CurrentState(), views_.CurrentSymbol());
    views_.StopMarkChanged();
}

void Form1Table::AddState()
{
    TableEdit edit(views_, EditName::AddColumn);
    document_.SetStateCount(document_.StateCount() + 1);
}

void Form1Table::RemoveState()
{
    TableEdit edit(views_, EditName::DeleteColumn);
    document_.SetStateCount(document_.StateCount() - 1);
}

void Form1Table::ClearTable()
{
    TableEdit edit(views_, EditName::ClearTable);
    document_.ClearTable();
}

void Form1Table::ClearState()
{
    TableEdit edit(views_, EditName::ClearColumn);
    document_.ClearState(views_.CurrentState());
}

void Form1Table::ClearSymbol()
{
    TableEdit edit(views_, EditName::ClearRow);
    document_.ClearSymbol(views_.CurrentSymbol());
}

void Form1Table::CopyState() { views_.ShowPasteItem(CopyColumn(TableClipboard, document_, views_.CurrentState())); }

void Form1Table::CopySymbol() { views_.ShowPasteItem(CopyRow(TableClipboard, document_, views_.CurrentSymbol())); }

void Form1Table::PasteState()
{
    TableEdit edit(views_, EditName::PasteColumn);
    PasteColumn(TableClipboard, document_, views_.CurrentState());
}

void Form1Table::PasteSymbol()
{
    TableEdit edit(views_, EditName::PasteRow);
    PasteRow(TableClipboard, document_, views_.CurrentSymbol());
}

// The window's side of the table's commands.
class Form1TableViews final : public TableViews {
public:
    explicit Form1TableViews(TForm1& form) : form_(form) {}

    int32_t CurrentState() const override { return form_.SGProg->Col() - 1; }
    int32_t CurrentSymbol() const override { return form_.SGProg->Row() - 1; }
    void BeginEdit(bool withTyping) override { form_.BeginEdit(withTyping); }
    void CommitEdit(EditName name) override { form_.CommitEdit(name); }
    void StopMarkChanged() override
    {
        form_.SGProg->Repaint();
        GridAccessibility::DescriptionChanged(form_.SGProg, form_.SGProg->Col(), form_.SGProg->Row());
    }
    void ShowPasteItem(PasteItem item) override
    {
        form_.PasteC->setVisible(item == PasteItem::Column);
        form_.PasteR->setVisible(item == PasteItem::Row);
    }

private:
    TForm1& form_;
};

std::unique_ptr<TableViews> TForm1::MakeTableViews() { return std::make_unique<Form1TableViews>(*this); }

void TForm1::SGProgKeyDown(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        TableTools->CheckCurrentCell(Messages());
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

void TForm1::TBSetPauseClick() { TableTools->ToggleStopMark(); }

// DelC follows the table's shape in SGProgShapeChanged.
void TForm1::AddCClick() { TableTools->AddState(); }

void TForm1::DelCClick() { TableTools->RemoveState(); }

void TForm1::ClearTableClick() { TableTools->ClearTable(); }

void TForm1::ClearCClick() { TableTools->ClearState(); }

void TForm1::ClearRClick() { TableTools->ClearSymbol(); }
