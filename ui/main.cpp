#include "Application.h"
#include "CommandLine.h"
#include "MessageBoxSink.h"
#include "Unit1.h"

#include <QTimer>

#include <cstdio>
#include <exception>
#include <memory>

namespace {

// --help and --version answer without a display, so before the application.
bool Answered(const StartArguments& start)
{
    if (start.Do == StartArguments::Action::Help)
        std::fputs(StartUsage().toLocal8Bit().constData(), stdout);
    else if (start.Do == StartArguments::Action::Version)
        std::fputs(StartVersion().toLocal8Bit().constData(), stdout);
    else
        return false;
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    QStringList raw;
    for (int i = 0; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    if (Answered(ParseStartArguments(raw)))
        return 0;

    TuringApplication app(argc, argv);
    // Now without Qt's own options.
    const StartArguments start = ParseStartArguments(QCoreApplication::arguments());
    switch (start.Do) {
    case StartArguments::Action::Help:
    case StartArguments::Action::Version:
        return Answered(start) ? 0 : 1;
    case StartArguments::Action::Error:
        std::fprintf(stderr, "turing: %s\n%s", start.Error.toLocal8Bit().constData(),
                     StartUsage().toLocal8Bit().constData());
        return 2;
    case StartArguments::Action::Window:
        break;
    }
    // An error while the windows are built is shown in the error box too.
    std::unique_ptr<TForm1> form1;
    try {
        form1.reset(StartUp());
        form1->show();
        // Once the window is up, so the file's messages show over it.
        QTimer::singleShot(0, form1.get(), [&form1, file = start.File] { OpenStartFile(*form1, file); });
        return app.exec();
    } catch (const std::exception& error) {
        ShowErrorBox(QString::fromUtf8(error.what()));
    }
    return 1;
}
