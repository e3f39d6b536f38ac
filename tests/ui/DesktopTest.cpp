// The program on the desktop: started with file names, the help found where
// the program is installed, sharp box icons and windows kept on the screen.
#include "CommandLine.h"
#include "HelpWindow.h"
#include "ShowOver.h"
#include "UiTestSupport.h"
#include "Unit2.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QScreen>
#include <QStyle>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

TEST(StartArgumentsTest, FilesAndOptions)
{
    using A = StartArguments::Action;
    struct Case {
        QStringList args;
        A action;
        QString file;
    };
    const Case cases[] = {
        {{}, A::Window, {}},
        {{"a.vx0"}, A::Window, "a.vx0"},
        {{"a.vx0", "b.vx0", "c.vx0"}, A::Window, "a.vx0"},  // the first of several
        {{"--", "-odd.vx0"}, A::Window, "-odd.vx0"},
        {{"-"}, A::Window, "-"},
        {{"--help"}, A::Help, {}},
        {{"a.vx0", "-h"}, A::Help, {}},
        {{"--version"}, A::Version, {}},
        {{"-v"}, A::Version, {}},
        {{"--bogus", "a.vx0"}, A::Error, {}},
        {{"--", "--help"}, A::Window, "--help"},
    };
    for (const Case& c : cases) {
        const StartArguments start = ParseStartArguments(QStringList{"turing"} + c.args);
        EXPECT_EQ(start.Do, c.action) << c.args.join(' ').toStdString();
        if (c.action == A::Window) {
            EXPECT_EQ(start.File, c.file) << c.args.join(' ').toStdString();
        }
        EXPECT_EQ(start.Error.isEmpty(), c.action != A::Error);
    }
    // The formats come from the registry; the text reads as it was written out.
    EXPECT_EQ(StartUsage(),
              QStringLiteral("Использование: turing [ФАЙЛ.vx0...]\n"
                             "Открывает окно «Машина Тьюринга»; с файлом машины открывает этот файл,\n"
                             "из нескольких файлов — первый. Файл JFLAP (.jff), turingmachine.io (.yaml, .yml)\n"
                             "или morphett.info (.txt) открывается как при импорте.\n"
                             "\n"
                             "  -h, --help     показать эту справку и выйти\n"
                             "  -v, --version  показать версию и выйти\n"));
    EXPECT_EQ(StartVersion(), QStringLiteral("turing %1\n").arg(TM_VERSION));
}

class StartFile : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    QString Write(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    QTemporaryDir dir;
};

// A good file opens as Open would, named by its full path also when given
// relative to the current folder; the machine is then unchanged.
TEST_F(StartFile, AGoodFileOpensWithItsFullPathInTheCaption)
{
    form->TBNewClick();
    TypeOnTape(Tape(), 12, '1');
    form->OpenDialog1CanClose(dir.filePath("good.vx0"));  // no such file yet: rejected
    ASSERT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::BadFileFormat});
    sink.shown.clear();

    // A file saved by the program, with the symbol at cell 13.
    form->Files->SetFileName(dir.filePath("good.vx0").toStdString());
    ASSERT_TRUE(form->Files->Save());
    form->NewMachine();

    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    OpenStartFile(*form, "good.vx0");
    QDir::setCurrent(current);
    const QString full = QDir(dir.path()).absoluteFilePath("good.vx0");
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Машина Тьюринга - ") + full);
    EXPECT_EQ(QString::fromStdString(form->Files->FileName()), full);
    EXPECT_EQ(Tape()->Cell(12, 1), "1");
    EXPECT_FALSE(form->MachineChanged());
    EXPECT_TRUE(sink.shown.empty());
}

// A damaged file, or one that cannot be read, gives the message over a new
// machine.
TEST_F(StartFile, ADamagedFileGivesTheMessageOverANewMachine)
{
    const QString damaged = Write("damaged.vx0", "Vexmor 01 15 abc");
    for (const QString& file : {damaged, dir.filePath("missing.vx0")}) {
        sink.shown.clear();
        OpenStartFile(*form, file);
        EXPECT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::BadFileFormat}) << file.toStdString();
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Машина Тьюринга - БезИмени"));
        EXPECT_EQ(form->MemoDano->toPlainText(), QStringLiteral("Условия задачи:"));
        EXPECT_FALSE(form->MachineChanged());
    }
    sink.shown.clear();
    OpenStartFile(*form, QString());  // no file: the new machine as it is
    EXPECT_TRUE(sink.shown.empty());
}

// Another simulator's file named at start opens as Импорт... opens it.
TEST_F(StartFile, AnotherSimulatorsFileIsImported)
{
    const QString rules = Write("a-to-b.txt", "0 a b r 0\n0 _ _ * halt\n");
    OpenStartFile(*form, rules);
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Машина Тьюринга - БезИмени"));
    EXPECT_EQ(form->Document.Alphabet().SymbolsText(), "_ a b");
    EXPECT_EQ(form->SGProg->Cell(2, 2), "b>1");
}

// Installed, the help lies under the prefix's share/turing, found from the
// program's own folder; a file beside the program still comes first.
TEST(InstalledHelp, FoundUnderThePrefixOfTheProgram)
{
    App();
    const QString installed = HelpWindow::InstalledHelpFile("Vexmor01.hlp");
    const QDir bin(QCoreApplication::applicationDirPath());
    EXPECT_EQ(installed, QDir::cleanPath(bin.filePath(TM_HELP_FROM_BINDIR "/Vexmor01.hlp")));
    ASSERT_FALSE(QFile::exists(installed)) << "left over from an earlier run";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(installed).absolutePath()));
    QFile file(installed);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body><p>Установленная справка</p></body></html>");
    file.close();

    EXPECT_EQ(HelpWindow::LocateHelpFile("Vexmor01.hlp"), installed);
    HelpWindow window;
    window.ShowHelpFile("Vexmor01.hlp");
    EXPECT_TRUE(window.Browser()->toPlainText().contains("Установленная справка"));

    const QString beside = bin.filePath("Vexmor01.hlp");
    QFile::copy(installed, beside);
    EXPECT_EQ(HelpWindow::LocateHelpFile("Vexmor01.hlp"), beside);
    QFile::remove(beside);
    QFile::remove(installed);
    QDir().rmpath(QFileInfo(installed).absolutePath());
    EXPECT_EQ(HelpWindow::LocateHelpFile("Vexmor01.hlp"), ":/help/Vexmor01.hlp");
}

// The icons of the message boxes are drawings: at a scale of 2 they come
// out at twice the pixels, not blown up from a small bitmap. Dialog buttons
// carry no pictures.
TEST_F(StartFile, BoxIconsAreSharpAtEveryScale)
{
    for (QStyle::StandardPixmap icon : {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning,
                                        QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxQuestion}) {
        const QPixmap pixmap = QApplication::style()->standardIcon(icon).pixmap(QSize(32, 32), 2.0);
        EXPECT_EQ(pixmap.size(), QSize(64, 64)) << icon;
        EXPECT_EQ(pixmap.devicePixelRatio(), 2.0) << icon;
    }
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    for (QAbstractButton* button : buttons.buttons())
        EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
}

// The memory window keeps its place where the screen has room for it, and
// moves in where it would stand partly off the screen.
TEST_F(StartFile, TheMemoryWindowStaysOnTheScreen)
{
    const QRect screen = form->screen()->availableGeometry();
    const QRect designed = Form2->geometry();
    const QSize size = Form2->size();
    Form2->move(100, 150);
    Form2->show();
    EXPECT_EQ(Form2->pos(), QPoint(100, 150));
    Form2->hide();

    Form2->move(screen.right() - 50, screen.bottom() - 20);
    Form2->show();
    EXPECT_TRUE(screen.contains(Form2->frameGeometry()))
        << Form2->frameGeometry().x() << "," << Form2->frameGeometry().y();
    EXPECT_EQ(Form2->size(), size);
    Form2->hide();
    Form2->setGeometry(designed);
}

// A window larger than the screen, as the help window is at a scale of 200%
// on a small screen, comes up whole: shrunk to the free area and moved in;
// one that fits keeps its size, centred over the main window.
TEST_F(StartFile, WindowsShownOverTheMainWindowComeUpWhole)
{
    const QRect free = form->screen()->availableGeometry();
    QWidget big(nullptr, Qt::Window);
    big.resize(free.width() * 3, free.height() * 3);
    big.setMinimumSize(100, 80);
    ShowCentredOver(&big, form.get());
    EXPECT_TRUE(free.contains(big.frameGeometry()))
        << big.frameGeometry().width() << "x" << big.frameGeometry().height();
    EXPECT_GT(big.width(), free.width() / 2);

    QWidget small(nullptr, Qt::Window);
    small.resize(200, 100);
    ShowCentredOver(&small, form.get());
    EXPECT_EQ(small.size(), QSize(200, 100));
    EXPECT_LE((small.frameGeometry().center() - form->frameGeometry().center()).manhattanLength(), 2);
}

}  // namespace
