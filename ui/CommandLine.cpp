#include "CommandLine.h"

#include "ForeignFormat.h"
#include "Unit1.h"

#include <QFileInfo>

StartArguments ParseStartArguments(const QStringList& arguments)
{
    StartArguments start;
    bool optionsEnd = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (!optionsEnd && arg == QStringLiteral("--")) {
            optionsEnd = true;
        } else if (!optionsEnd && (arg == QStringLiteral("-h") || arg == QStringLiteral("--help"))) {
            start.Do = StartArguments::Action::Help;
            return start;
        } else if (!optionsEnd && (arg == QStringLiteral("-v") || arg == QStringLiteral("--version"))) {
            start.Do = StartArguments::Action::Version;
            return start;
        } else if (!optionsEnd && arg.size() > 1 && arg.startsWith(u'-')) {
            start.Do = StartArguments::Action::Error;
            start.Error = QStringLiteral("неизвестный параметр «%1»").arg(arg);
            return start;
        } else if (start.File.isEmpty()) {
            start.File = arg;
        }
    }
    return start;
}

QString StartUsage()
{
    // The formats from the registry, the last after a line break and "или".
    const std::vector<const ForeignFormat*>& all = ForeignFormats();
    std::string formats;
    for (size_t i = 0; i < all.size(); ++i) {
        if (i > 0)
            formats += i + 1 == all.size() ? "\nили " : ", ";
        formats += all[i]->Name() + " (" + all[i]->DottedExtensions(", ") + ")";
    }
    return QStringLiteral(
        "Использование: turing [ФАЙЛ.vx0...]\n"
        "Открывает окно «Машина Тьюринга»; с файлом машины открывает этот файл,\n"
        "из нескольких файлов — первый. Файл ")
        + QString::fromStdString(formats)
        + QStringLiteral(" открывается как при импорте.\n"
        "\n"
        "  -h, --help     показать эту справку и выйти\n"
        "  -v, --version  показать версию и выйти\n");
}

QString StartVersion() { return QStringLiteral("turing " TM_VERSION "\n"); }

void OpenStartFile(TForm1& form, const QString& file)
{
    if (file.isEmpty())
        return;
    // The full path, as the open dialog gives it; the registry tells our
    // file from another simulator's.
    form.OpenDialog1CanClose(QFileInfo(file).absoluteFilePath());
}
