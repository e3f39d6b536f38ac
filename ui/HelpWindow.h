#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

// Our own viewer of the help file: the platform has no help viewer for it.
// The help is HTML kept under the name "Vexmor01.hlp".
class HelpWindow : public QDialog {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Where the help file named name is read from: a file of that name beside
    // the program wins, so the help can be replaced without a rebuild; then
    // the installed one (share/turing under the prefix the program is in);
    // else the copy built into the program. Empty when none exists.
    static QString LocateHelpFile(const QString& name);
    // Where an installed program keeps its help file of that name.
    static QString InstalledHelpFile(const QString& name);

    // Shows the help file from its beginning, the contents. A missing file
    // shows a page that says so.
    void ShowHelpFile(const QString& name);

    QTextBrowser* Browser() const { return browser_; }
    // The file the window shows, as located.
    QString Source() const { return source_; }

private:
    QTextBrowser* browser_;
    QString source_;
};

// The application's help file name, set when help is first asked for.
QString& ApplicationHelpFile();
// N7Click's two steps: set the application's help file, then the jump to the
// empty topic, which our viewer shows as the file's first page.
void ShowApplicationHelp(QWidget* over);
// The one help window, made when first asked for; nullptr before.
HelpWindow* TheHelpWindow();
