#include "HelpWindow.h"

#include "ShowOver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScrollBar>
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
    if (QFileInfo(beside).isFile())
        return beside;
    const QString installed = InstalledHelpFile(name);
    if (QFileInfo(installed).isFile())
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
