#include "Application.h"

#include "Accessibility.h"
#include "MessageBoxSink.h"
#include "ProgramValues.h"
#include "Unit1.h"
#include "Unit1Tools.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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

bool LoadQtTranslations()
{
    // Once for the application: Qt's own texts (the file dialogs, the question
    // before replacing a file, the editors' menus) in the program's language.
    // Without the translation files they stay in English and all else works.
    static bool loaded = [] {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (!translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            delete translator;
            return false;
        }
        return QCoreApplication::installTranslator(translator);
    }();
    return loaded;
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
    LoadQtTranslations();
    InstallAccessibility();

    auto* form1 = new TForm1;
    // Form2 (memory window), Form3 (About box) and Form4 (replication dialog),
    // in this order, hidden.
    CreateToolWindows(form1);
    return form1;
}
