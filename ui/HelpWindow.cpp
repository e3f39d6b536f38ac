#include "HelpWindow.h"

#include "ShowOver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Owned by the window it was opened over; gone with it.
QPointer<HelpWindow> helpWindow;

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent, Qt::Window)
{
    setObjectName("HelpWindow");
    setWindowTitle("Справка - Машина Тьюринга");
    resize(640, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName("HelpBrowser");
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(false);
    layout->addWidget(browser_);
}

// Whether a file is help this viewer can show: UTF-8 HTML, as ours is. Old
// machines came with a binary help file of the same name, which would show
// as garbage; that one is passed over.
static bool IsOurHelp(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (bytes.contains('\0'))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return false;
    const QString start = text.trimmed().left(16).toLower();
    return start.startsWith(QStringLiteral("<!doctype html")) || start.startsWith(QStringLiteral("<html"));
}

// The help is built into a static library: nothing else would pull it in.
static void InitHelpResource() { Q_INIT_RESOURCE(help); }

QString HelpWindow::InstalledHelpFile(const QString& name)
{
    // The path from the program's folder to the help's, fixed at build time
    // and relative, so the program finds it under whatever prefix it went.
    const QDir programDir(QCoreApplication::applicationDirPath());
    return QDir::cleanPath(programDir.filePath(QStringLiteral(TM_HELP_FROM_BINDIR "/") + name));
}

QString HelpWindow::LocateHelpFile(const QString& name)
{
    static const bool initialised = (InitHelpResource(), true);
    (void)initialised;
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString beside = programDir.filePath(name);
    if (QFileInfo(beside).isFile() && IsOurHelp(beside))
        return beside;
    const QString installed = InstalledHelpFile(name);
    if (QFileInfo(installed).isFile() && IsOurHelp(installed))
        return installed;
    const QString builtIn = ":/help/" + name;
    if (QFile::exists(builtIn))
        return builtIn;
    return {};
}

void HelpWindow::ShowHelpFile(const QString& name)
{
    source_ = LocateHelpFile(name);
    QFile file(source_);
    if (source_.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        browser_->setHtml("<h2>Справка недоступна</h2><p>Файл справки «" + name.toHtmlEscaped() +
                          "» не найден.</p>");
    } else {
        // The file is HTML whatever its extension says; links inside it are
        // anchors of the same page, resolved against its own location.
        browser_->setSearchPaths({QFileInfo(source_).absolutePath()});
        browser_->setHtml(QString::fromUtf8(file.readAll()));
    }
    browser_->verticalScrollBar()->setValue(0);
}

QString& ApplicationHelpFile()
{
    static QString name;
    return name;
}

void ShowApplicationHelp(QWidget* over)
{
    ApplicationHelpFile() = "Vexmor01.hlp";
    if (helpWindow.isNull())
        helpWindow = new HelpWindow(over);
    helpWindow->ShowHelpFile(ApplicationHelpFile());
    ShowCentredOver(helpWindow, over);
}

HelpWindow* TheHelpWindow() { return helpWindow; }
