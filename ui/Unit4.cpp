#include "Unit4.h"

#include "Grid.h"
#include "MessageBoxSink.h"
#include "Messages.h"
#include "ShowOver.h"
#include "TextCodec.h"
#include "WindowHints.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <stdexcept>

TForm4* Form4 = nullptr;

namespace {

QCheckBox* MakeCheck(QWidget* parent, const char* name, const char* caption, QRect geometry)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    box->setChecked(true);
    return box;
}

QRadioButton* MakeRadio(QWidget* parent, const char* name, const char* caption, QRect geometry)
{
    auto* radio = new QRadioButton(caption, parent);
    radio->setObjectName(name);
    radio->setGeometry(geometry);
    return radio;
}

}  // namespace

TForm4::TForm4(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
{
    Form4 = this;  // reachable from its own construction on
    setObjectName("Form4");
    setWindowTitle("Размножить и изменить команду");
    setModal(false);
    setFixedSize(330, 178);
    AskForNoMinimiseButton(this);
    // The dialog was laid out for "MS Sans Serif", narrower than the sans
    // serif found here; condensed, the captions fit the places designed for them.
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    font.setStretch(82);
    setFont(font);

    Label1 = new QLabel("Команда в текущей ячейке:", this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(8, 16, 141, 13);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(160, 8, 65, 21);

    Label2 = new QLabel("Изменить только:", this);
    Label2->setObjectName("Label2");
    Label2->setGeometry(160, 40, 92, 13);

    // Neither button is the default or the cancel button: Enter and Esc press neither.
    BOK = new QPushButton("OK", this);
    BOK->setObjectName("BOK");
    BOK->setGeometry(80, 144, 75, 25);
    BOK->setAutoDefault(false);
    BOK->setDefault(false);

    BCancel = new QPushButton("Отмена", this);
    BCancel->setObjectName("BCancel");
    BCancel->setGeometry(176, 144, 75, 25);
    BCancel->setAutoDefault(false);
    BCancel->setDefault(false);

    GroupBox1 = new QGroupBox("Размножить", this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(8, 40, 137, 73);

    AllCol = MakeRadio(GroupBox1, "AllCol", "на весь столбец", {16, 16, 113, 17});
    AllRow = MakeRadio(GroupBox1, "AllRow", "на всю строку", {16, 32, 113, 17});
    AllTable = MakeRadio(GroupBox1, "AllTable", "на всю таблицу", {16, 48, 113, 17});
    AllCol->setChecked(true);

    CSymb = MakeCheck(this, "CSymb", "Символ, заносимый на ленту", {152, 56, 177, 17});
    CRot = MakeCheck(this, "CRot", "Сдвиг каретки", {152, 72, 105, 17});
    CStat = MakeCheck(this, "CStat", "Новое внутренее состояние", {152, 88, 169, 17});
    CB1 = MakeCheck(this, "CB1", "Если отсутствует команда, то копировать из образца", {8, 120, 305, 17});

    // Tab order: Edit1, BOK, BCancel, the group (its radio buttons), CRot, CSymb, CStat, CB1.
    setTabOrder(Edit1, BOK);
    setTabOrder(BOK, BCancel);
    setTabOrder(BCancel, AllCol);
    setTabOrder(AllCol, AllRow);
    setTabOrder(AllRow, AllTable);
    setTabOrder(AllTable, CRot);
    setTabOrder(CRot, CSymb);
    setTabOrder(CSymb, CStat);
    setTabOrder(CStat, CB1);

    // Tab enters the group at its checked button, as the arrows move the check.
    for (QRadioButton* radio : {AllCol, AllRow, AllTable}) {
        radio->setFocusPolicy(radio->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
        connect(radio, &QRadioButton::toggled, radio,
                [radio](bool on) { radio->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus); });
    }

    connect(BOK, &QPushButton::clicked, this, &TForm4::BOKClick);
    connect(BCancel, &QPushButton::clicked, this, &TForm4::BCancelClick);
}

TForm4::~TForm4()
{
    if (Form4 == this)
        Form4 = nullptr;
}

ReplicationOptions TForm4::Options() const
{
    ReplicationOptions o;
    o.AllCol = AllCol->isChecked();
    o.AllRow = AllRow->isChecked();
    o.AllTable = AllTable->isChecked();
    o.CSymb = CSymb->isChecked();
    o.CRot = CRot->isChecked();
    o.CStat = CStat->isChecked();
    o.CB1 = CB1->isChecked();
    return o;
}

void TForm4::ShowWithSample(QWidget* over, const QString& sample)
{
    ShowCentredOver(this, over);
    Edit1->setText(sample);
}

void TForm4::BOKClick()
{
    if (document_ == nullptr || table_ == nullptr)
        throw std::logic_error("the replication dialog has no program table");
    MessageSink& sink = Messages();
    // The sample is UTF-8, as the table's texts: a symbol may be any character.
    if (EditBegins)
        EditBegins();
    // The cell current now counts, not the one current when the dialog opened.
    const bool written = ReplicateCommand(*document_, table_->Col() - 1, table_->Row() - 1,
                                          Edit1->text().toStdString(), Options(), sink);
    if (EditEnds)
        EditEnds();
    if (!written)
        return;  // reported; the dialog stays open and the table unchanged
    table_->Repaint();
    hide();
}

void TForm4::BCancelClick() { hide(); }

void TForm4::keyPressEvent(QKeyEvent* event)
{
    // Esc would reject the dialog and Enter would press a default button;
    // here neither key presses anything.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
