#include "Application.h"

#include "MessageBoxSink.h"
#include "ProgramValues.h"
#include "Unit1.h"
#include "Unit1Tools.h"

#include <exception>

namespace {

// Qt's X11 backing store hands a repaint to the X server in shared memory,
// and before it paints over pixels handed over earlier it waits for the
// server to answer: a round trip at every step of a run, which repaints the
// same few cells step after step. Sending those cells' pixels down the
// connection costs far less. Set before the platform plugin starts.
int& BeforeThePlatform(int& argc)
{
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    return argc;
}

}  // namespace

TuringApplication::TuringApplication(int& argc, char** argv) : QApplication(BeforeThePlatform(argc), argv) {}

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

    auto* form1 = new TForm1;
    // Form2 (memory window), Form3 (About box) and Form4 (replication dialog),
    // in this order, hidden.
    CreateToolWindows(form1);
    return form1;
}
