#pragma once

#include <QString>
#include <QStringList>

class TForm1;

// What the program was asked to do at start, from its arguments after Qt has
// taken its own (-platform and the like).
struct StartArguments {
    enum class Action { Window, Help, Version, Error };
    Action Do = Action::Window;
    // The machine file to open; empty for a new machine. Of several files
    // the first is opened: the window holds one machine.
    QString File;
    // For Error: what is wrong, in Russian.
    QString Error;
};

// arguments as QCoreApplication::arguments() gives them, the program first.
StartArguments ParseStartArguments(const QStringList& arguments);

// The text of --help and of --version.
QString StartUsage();
QString StartVersion();

// Opens the file named at start as Open does: the caption names its full
// path; a file that cannot be read gives "Неверный формат файла" over the new
// machine.
void OpenStartFile(TForm1& form, const QString& file);
