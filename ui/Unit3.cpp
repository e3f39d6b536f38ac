#include "Unit3.h"

#include "ShowOver.h"
#include "WindowHints.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

TForm3* Form3 = nullptr;

TForm3::TForm3(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    Form3 = this;  // reachable from its own construction on
    setObjectName("Form3");
    setWindowTitle("О программе");
    setFixedSize(220, 106);
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    setFont(font);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    Label1 = new QLabel("Машина Тьюринга", this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(24, 16, 177, 13);
    Label1->setAlignment(Qt::AlignCenter);

    Label2 = new QLabel("Версия 1.0, учебный тренажёр", this);
    Label2->setObjectName("Label2");
    Label2->setGeometry(16, 40, 187, 13);
    Label2->setAlignment(Qt::AlignCenter);

    Button1 = new QPushButton("Закрыть", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(72, 72, 83, 25);
    Button1->setDefault(true);
    Button1->setFocus();
    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    AskForNoMinimiseButton(this);
}

TForm3::~TForm3()
{
    if (Form3 == this)
        Form3 = nullptr;
}

void TForm3::ShowAbout(QWidget* over)
{
    ShowCentredOver(this, over);
}

void TForm3::Button1Click() { hide(); }

void TForm3::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Button1->setFocus();
}

void TForm3::closeEvent(QCloseEvent* event)
{
    // The box has no close box: a window manager that draws one anyway, or
    // its close key, does not close it. Only the button does.
    event->ignore();
}

void TForm3::keyPressEvent(QKeyEvent* event)
{
    // Without a close box Esc does not close the box either; only the button does.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
