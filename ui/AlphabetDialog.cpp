#include "AlphabetDialog.h"

#include "WindowTexts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

AlphabetDialog::AlphabetDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DAlphabet"));
    setWindowTitle(QStringLiteral("Алфавит"));
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(QStringLiteral("Символы ленты по порядку строк таблицы, каждый одним знаком "
                                           "(пробелы между ними не в счёт). Пустой символ стоит в пустых "
                                           "ячейках; без него пустая ячейка читается как первый символ."),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto* form = new QFormLayout;
    EditAlphabet = new QLineEdit(this);
    EditAlphabet->setObjectName(QStringLiteral("EditAlphabet"));
    EditBlank = new QLineEdit(this);
    EditBlank->setObjectName(QStringLiteral("EditBlank"));
    EditBlank->setMaxLength(2);
    form->addRow(QStringLiteral("Символы:"), EditAlphabet);
    form->addRow(QStringLiteral("Пустой символ:"), EditBlank);
    layout->addLayout(form);
    LabelProblem = new QLabel(this);
    LabelProblem->setObjectName(QStringLiteral("LabelProblem"));
    LabelProblem->setStyleSheet(QStringLiteral("color: #a00000"));
    LabelProblem->setWordWrap(true);
    layout->addWidget(LabelProblem);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->setObjectName(QStringLiteral("AlphabetButtons"));
    Buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BAlphabetOk"));
    Buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("BAlphabetCancel"));
    Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    layout->addWidget(Buttons);
    connect(Buttons, &QDialogButtonBox::accepted, this, &AlphabetDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &AlphabetDialog::reject);
}

void AlphabetDialog::Start(const TapeAlphabet& alphabet)
{
    taken_.reset();
    EditAlphabet->setText(QString::fromStdString(alphabet.SymbolsText()));
    EditBlank->setText(alphabet.HasBlank() ? QString::fromStdString(alphabet.Text(alphabet.Blank())) : QString());
    LabelProblem->clear();
    EditAlphabet->setFocus();
    open();
    FitHeight();
    // A reason shown the last time leaves no room behind.
    resize(width(), minimumHeight());
}

void AlphabetDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FitHeight();
}

void AlphabetDialog::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    FitHeight();
}

void AlphabetDialog::FitHeight()
{
    QLayout* box = layout();
    box->activate();
    const QSize least = box->totalMinimumSize();
    const int needed = box->hasHeightForWidth() ? std::max(least.height(), box->totalHeightForWidth(width()))
                                                : least.height();
    // Set as a whole: a minimum set by hand is no longer the layout's to keep.
    if (minimumSize() != QSize(least.width(), needed))
        setMinimumSize(least.width(), needed);
    if (height() < needed)
        resize(width(), needed);
}

void AlphabetDialog::accept()
{
    AlphabetProblem problem = AlphabetProblem::None;
    std::string culprit;
    const auto made = TapeAlphabet::FromText(EditAlphabet->text().toStdString(), EditBlank->text().toStdString(),
                                             &problem, &culprit);
    if (!made) {
        LabelProblem->setText(QString::fromStdString(AlphabetProblemText(problem, culprit)));
        FitHeight();
        return;
    }
    if (MayTake && !MayTake(*made))
        return;
    taken_ = made;
    QDialog::accept();
}
