#include "Application.h"

#include "BoxIconStyle.h"
#include "MessageBoxSink.h"
#include "ProgramValues.h"
#include "Unit1.h"
#include "Unit1Tools.h"

#include <QIcon>

#include <exception>

TuringApplication::TuringApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TuringApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowErrorBox(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowErrorBox(QStringLiteral("Неизвестная ошибка"));
    }
    return false;
}

TForm1* StartUp()
{
    // The program-wide values' start: 999 cells, two symbols still unset, an
    // empty tape memory. The first New sets the alphabet.
    AlphabetSize = kAlphabetSize;
    TapeLength = kTapeLength;
    ReleaseSnapshot(TapeBuffer);
    BufferValid = false;

    // The title the task bar shows; not the display name, which Qt would
    // append to every window caption.
    QApplication::setApplicationName(QStringLiteral("Машина Тьюринга"));

    InstallBoxIconStyle();
    auto* form1 = new TForm1;
    // The program's own icon in every window's frame, the theme's when it
    // is installed; the desktop entry that goes with the windows.
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("turing"), QIcon(QStringLiteral(":/icons/turing.svg"))));
    QGuiApplication::setDesktopFileName(QStringLiteral(TM_APP_ID));
    // Form2 (memory window), Form3 (About box) and Form4 (replication dialog),
    // in this order, hidden.
    CreateToolWindows(form1);
    return form1;
}
