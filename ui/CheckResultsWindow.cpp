#include "CheckResultsWindow.h"

#include "CheckTexts.h"
#include "RussianNumbers.h"
#include "WindowTexts.h"

#include "GridWidget.h"
#include "Report.h"
#include "Unit1.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

const QColor kDiffers(255, 180, 180);

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// Draws the tapes' cells, and the head's cell framed in blue as the main tape
// frames its carriage.
class TapeCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!index.data(CheckResultsWindow::kHeadRole).toBool())
            return;
        const QRect r = option.rect.adjusted(0, 0, -1, -1);
        painter->save();
        painter->setPen(QPen(QColor(0, 0, 255), 1));
        painter->drawRect(r);
        painter->drawRect(r.adjusted(1, 1, -1, -1));
        painter->restore();
    }
};

}  // namespace

CheckResultsWindow::CheckResultsWindow(TForm1& form) : QWidget(&form, Qt::Window), form_(form)
{
    setObjectName(QStringLiteral("CheckResultsWindow"));
    setWindowTitle(QStringLiteral("Результаты проверки"));
    resize(640, 480);

    auto* layout = new QVBoxLayout(this);
    CheckSummary = new QLabel(this);
    CheckSummary->setObjectName(QStringLiteral("CheckSummary"));
    // A machine not checked is told with its reason, which may be long.
    CheckSummary->setWordWrap(true);
    layout->addWidget(CheckSummary);

    CheckCases = new QTableWidget(0, 4, this);
    CheckCases->setObjectName(QStringLiteral("CheckCases"));
    CheckCases->setHorizontalHeaderLabels(
        {QStringLiteral("Случай"), QStringLiteral("Результат"), QStringLiteral("Окончание"), QStringLiteral("Шагов")});
    CheckCases->setSelectionBehavior(QAbstractItemView::SelectRows);
    CheckCases->setSelectionMode(QAbstractItemView::SingleSelection);
    CheckCases->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CheckCases->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    CheckCases->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    CheckCases->setWordWrap(false);
    // Generated cases are named after their inputs, which may share a long
    // start: a name cut short keeps both its ends.
    CheckCases->setTextElideMode(Qt::ElideMiddle);
    CheckCases->verticalHeader()->hide();
    CheckCases->setAccessibleName(QString::fromUtf8(CheckCasesName()));
    layout->addWidget(CheckCases, 3);

    CheckReasons = new QLabel(this);
    CheckReasons->setObjectName(QStringLiteral("CheckReasons"));
    CheckReasons->setWordWrap(true);
    layout->addWidget(CheckReasons);

    CheckTapes = new QTableWidget(3, 0, this);
    CheckTapes->setObjectName(QStringLiteral("CheckTapes"));
    CheckTapes->setVerticalHeaderLabels(
        {QStringLiteral("Вход"), QStringLiteral("Ожидалось"), QStringLiteral("Получено")});
    CheckTapes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CheckTapes->setSelectionMode(QAbstractItemView::NoSelection);
    CheckTapes->horizontalHeader()->setDefaultSectionSize(28);
    CheckTapes->setItemDelegate(new TapeCellDelegate(CheckTapes));
    CheckTapes->setAccessibleName(QString::fromUtf8(CheckTapesName()));
    CheckTapes->setFixedHeight(CheckTapes->horizontalHeader()->sizeHint().height() +
                               3 * CheckTapes->verticalHeader()->defaultSectionSize() + 24);
    layout->addWidget(CheckTapes);

    BLoadCase = new QPushButton(QStringLiteral("Поставить вход случая на ленту"), this);
    BLoadCase->setObjectName(QStringLiteral("BLoadCase"));
    BLoadCase->setEnabled(false);
    layout->addWidget(BLoadCase);

    connect(CheckCases, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { ShowCase(row); });
    connect(BLoadCase, &QPushButton::clicked, this, &CheckResultsWindow::BLoadCaseClick);
    // A case's input replaces the tape, which an open run works on: the
    // button goes with New, which a run takes away and gives back.
    connect(form.MNew, &QAction::changed, this, &CheckResultsWindow::UpdateLoadCase);
    connect(&form, &TForm1::MachineReplaced, this, &CheckResultsWindow::Clear);
}

void CheckResultsWindow::Clear()
{
    hide();
    exercise_ = {};
    result_ = {};
    CheckSummary->clear();
    CheckCases->setRowCount(0);
    CheckReasons->clear();
    CheckTapes->setColumnCount(0);
    UpdateLoadCase();
}

void CheckResultsWindow::UpdateLoadCase()
{
    BLoadCase->setEnabled(SelectedCase() >= 0 && form_.MNew->isEnabled());
}

void CheckResultsWindow::ShowResults(const Exercise& exercise, MachineResult result, bool cancelled)
{
    exercise_ = exercise;
    result_ = std::move(result);
    QString summary = QStringLiteral("Задание «%1»: пройдено %2 из %3")
                          .arg(Text(exercise.Title))
                          .arg(result_.Passed)
                          .arg(exercise.Cases.size());
    if (result_.Damaged)
        summary = Text(NotCheckedSummary(exercise.Title, result_.Problem));
    else if (cancelled)
        summary += QStringLiteral(" (проверка прервана, проверено случаев: %1)").arg(result_.Cases.size());
    CheckSummary->setText(summary);

    CheckCases->clearContents();
    CheckCases->setRowCount(static_cast<int>(result_.Cases.size()));
    for (int row = 0; row < CheckCases->rowCount(); ++row) {
        const CaseResult& r = result_.Cases[static_cast<size_t>(row)];
        const QString cells[] = {Text(r.Name), r.Passed ? QStringLiteral("пройден") : QStringLiteral("НЕ ПРОЙДЕН"),
                                 Text(EndingText(r)), Text(GroupDigits(r.Steps))};
        for (int col = 0; col < 4; ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            if (col == 0)
                item->setToolTip(cells[col]);
            if (!r.Passed)
                item->setBackground(kDiffers);
            CheckCases->setItem(row, col, item);
        }
    }
    CheckTapes->setColumnCount(0);
    CheckReasons->clear();
    BLoadCase->setEnabled(false);
    if (CheckCases->rowCount() > 0)
        CheckCases->setCurrentCell(0, 0);
}

QSize CheckResultsWindow::NeededSize()
{
    // Past this many cases the list scrolls. A narrow window scrolls the
    // list across too: room for that bar.
    constexpr int kRowsShown = 6;
    layout()->activate();
    const int rows = std::min(CheckCases->rowCount(), kRowsShown);
    const int list = CheckCases->horizontalHeader()->sizeHint().height() +
                     rows * CheckCases->verticalHeader()->defaultSectionSize() + 2 * CheckCases->frameWidth() +
                     CheckCases->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, CheckCases);
    const QSize minimum = layout()->minimumSize();
    return {minimum.width(), minimum.height() + std::max(0, list - CheckCases->minimumSizeHint().height())};
}

int CheckResultsWindow::SelectedCase() const
{
    const int row = CheckCases->currentRow();
    return row >= 0 && row < static_cast<int>(result_.Cases.size()) ? row : -1;
}

void CheckResultsWindow::ShowCase(int index)
{
    CheckTapes->setColumnCount(0);
    UpdateLoadCase();
    if (index < 0 || index >= static_cast<int>(result_.Cases.size()))
        return;
    const CaseResult& r = result_.Cases[static_cast<size_t>(index)];
    QStringList reasons;
    for (const auto& reason : r.Reasons)
        reasons << Text(reason);
    // The whole name, which the list may have had to cut.
    const QString name = QStringLiteral("«%1»: ").arg(Text(r.Name));
    CheckReasons->setText(name + (r.Passed ? QStringLiteral("случай пройден: %1.").arg(Text(EndingText(r)))
                                           : reasons.join(QStringLiteral("; ")) + QStringLiteral(".")));

    // One stretch of cells for the three tapes, numbered as the main tape.
    const TapeComparison& t = r.Tape;
    const int32_t shown = static_cast<int32_t>(std::max(t.Expected.size(), t.Actual.size()));
    int32_t from = shown > 0 ? t.From : r.InputFrom;
    int32_t end = shown > 0 ? t.From + shown : r.InputFrom;
    if (!r.Input.empty()) {
        from = std::min(from, r.InputFrom);
        end = std::max(end, r.InputFrom + static_cast<int32_t>(r.Input.size()));
    }
    // Where the head starts, where it was to end and where it ended.
    const ExerciseCase* c =
        index < static_cast<int>(exercise_.Cases.size()) ? &exercise_.Cases[static_cast<size_t>(index)] : nullptr;
    const std::optional<int32_t> heads[] = {c ? std::optional<int32_t>(c->Start) : std::nullopt, r.ExpectHead,
                                            r.Head};
    for (const auto& head : heads)
        if (head && *head >= 0 && *head < kTapeLength) {
            from = std::min(from, *head);
            end = std::max(end, *head + 1);
        }
    CheckTapes->setColumnCount(end - from);
    QStringList numbers;
    for (int32_t c = from; c < end; ++c)
        numbers << QString::number(c + 1);
    CheckTapes->setHorizontalHeaderLabels(numbers);
    auto put = [&](int row, int32_t cellFrom, const std::string& symbols) {
        for (size_t i = 0; i < symbols.size(); ++i) {
            const char ch = symbols[i];
            CheckTapes->setItem(row, cellFrom - from + static_cast<int>(i),
                                new QTableWidgetItem(ch == ' ' ? QString()
                                                               : QString::fromStdString(ShownTape(std::string(1, ch), r.Alphabet))));
        }
    };
    put(0, r.InputFrom, r.Input);
    if (r.TapeChecked)
        put(1, t.From, t.Expected);
    put(2, t.From, t.Actual);
    for (int32_t i : t.Differ)
        for (int row : {1, 2}) {
            const int col = t.From + i - from;
            if (!CheckTapes->item(row, col))
                CheckTapes->setItem(row, col, new QTableWidgetItem());
            CheckTapes->item(row, col)->setBackground(kDiffers);
        }
    for (int row = 0; row < 3; ++row) {
        const auto& head = heads[row];
        if (!head || *head < from || *head >= end)
            continue;
        const int col = *head - from;
        if (!CheckTapes->item(row, col))
            CheckTapes->setItem(row, col, new QTableWidgetItem());
        CheckTapes->item(row, col)->setData(kHeadRole, true);
        CheckTapes->item(row, col)->setToolTip(QString::fromUtf8(HeadDescription()));
    }
    // What the colour, the frame and a blank cell show, told to screen
    // readers: every cell of a tape shown has an item to say it.
    std::vector<bool> differs(static_cast<size_t>(end - from), false);
    for (int32_t i : t.Differ)
        if (t.From + i - from >= 0 && t.From + i - from < end - from)
            differs[static_cast<size_t>(t.From + i - from)] = true;
    for (int row = 0; row < 3; ++row) {
        if (row == 1 && !r.TapeChecked)
            continue;
        for (int col = 0; col < CheckTapes->columnCount(); ++col) {
            QTableWidgetItem* item = CheckTapes->item(row, col);
            if (!item) {
                item = new QTableWidgetItem();
                CheckTapes->setItem(row, col, item);
            }
            if (item->text().isEmpty())
                item->setData(Qt::AccessibleTextRole, QString::fromUtf8(EmptyCellName()));
            QStringList says;
            if (row > 0 && differs[static_cast<size_t>(col)])
                says << QString::fromUtf8(DiffersDescription());
            if (item->data(kHeadRole).toBool())
                says << QString::fromUtf8(HeadDescription());
            if (!says.isEmpty())
                item->setData(Qt::AccessibleDescriptionRole, says.join(QStringLiteral(", ")));
        }
    }
    if (!t.Differ.empty())
        CheckTapes->scrollToItem(CheckTapes->item(2, t.From + t.Differ.front() - from));
    else if (r.Head >= from && r.Head < end)
        CheckTapes->scrollToItem(CheckTapes->item(2, r.Head - from));
}

void CheckResultsWindow::BLoadCaseClick()
{
    const int index = SelectedCase();
    if (index < 0 || form_.State.Running)
        return;
    // A cancelled check holds the cases that ran to their end, each with its place in the exercise.
    if (index >= static_cast<int>(result_.Cases.size()))
        return;
    const size_t at = result_.Cases[static_cast<size_t>(index)].Index;
    if (at >= exercise_.Cases.size())
        return;
    const ExerciseCase* c = &exercise_.Cases[at];
    // One edit of the machine, undone at once.
    EditScope edit(form_, EditName::LoadCase);
    // As the user would: clear the tape, type each symbol into its cell, set the start cell.
    form_.TBClearLentaClick();
    // The case holds the exercise's codes; the keys are its symbols, which
    // the machine has (a machine without them was not checked).
    const TapeAlphabet& symbols = exercise_.Alphabet;
    for (size_t i = 0; i < c->Input.size(); ++i) {
        if (!symbols.IsSymbolCode(c->Input[i]))
            continue;
        form_.SGLenta->Select(c->InputAt + static_cast<int>(i), 1);
        form_.SGLentaKeyPress(Text(symbols.Text(symbols.IndexOfCode(c->Input[i]))));
    }
    form_.Document.SetStartCell(c->Start);
    form_.ScrollTapeToHead();
    form_.SGLenta->Repaint();
    form_.activateWindow();
}
