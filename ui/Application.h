#pragma once

#include <QApplication>

// The application object: an error that escapes an event handler is shown in
// the standard error box, and the program goes on with the next event.
class TuringApplication : public QApplication {
    Q_OBJECT

public:
    TuringApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// Start-up before the message loop: the program-wide values, the title, the
// windows in their order. Returns the main window, not yet shown.
class TForm1;
TForm1* StartUp();

// Qt's own texts in Russian; false when the translations are not installed.
bool LoadQtTranslations();
