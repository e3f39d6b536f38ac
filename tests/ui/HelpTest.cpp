#include "HelpWindow.h"
#include "UiTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

class HelpTest : public testing::Test {
protected:
    // No help file beside the program unless a test puts one there.
    void SetUp() override
    {
        App();
        QFile::remove(Beside());
    }
    void TearDown() override { QFile::remove(Beside()); }
    static QString Beside() { return QDir(QCoreApplication::applicationDirPath()).filePath("Vexmor01.hlp"); }
};

TEST_F(HelpTest, TheBuiltInFileIsFoundUnlessOneLiesBesideTheProgram)
{
    EXPECT_EQ(HelpWindow::LocateHelpFile("Vexmor01.hlp"), ":/help/Vexmor01.hlp");
    EXPECT_TRUE(HelpWindow::LocateHelpFile("missing.hlp").isEmpty());

    QFile file(Beside());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body><p>Своя справка</p></body></html>");
    file.close();
    EXPECT_EQ(HelpWindow::LocateHelpFile("Vexmor01.hlp"), Beside());

    HelpWindow window;
    window.ShowHelpFile("Vexmor01.hlp");
    EXPECT_TRUE(window.Browser()->toPlainText().contains("Своя справка"));
}

TEST_F(HelpTest, AFileBesideTheProgramThatIsNotOurHelpIsPassedOver)
{
    // An old binary help file of that name, a text that is not HTML, and
    // HTML that is not UTF-8: each gives way to the built-in help.
    const QByteArray winHelp("\x3F\x5F\x03\x00\x1A\x02\x00\x00\xFF\xFF\xFF\xFF" "binary\x00\x00", 20);
    const QByteArray plain("Turing machine help, plain text");
    const QByteArray latin1("<html><body>\xE9t\xE9</body></html>");
    for (const QByteArray& foreign : {winHelp, plain, latin1}) {
        QFile file(Beside());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(foreign);
        file.close();
        EXPECT_EQ(HelpWindow::LocateHelpFile("Vexmor01.hlp"), ":/help/Vexmor01.hlp") << foreign.toStdString();
    }

    QMainWindow main;
    main.show();
    ShowApplicationHelp(&main);
    ASSERT_NE(TheHelpWindow(), nullptr);
    EXPECT_EQ(TheHelpWindow()->Source(), ":/help/Vexmor01.hlp");
    EXPECT_TRUE(TheHelpWindow()->Browser()->toPlainText().startsWith("Машина Тьюринга"));

    // Our own help, saved with a byte-order mark, is used.
    QFile file(Beside());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBF\n<!DOCTYPE html>\n<html><body><p>Справка класса</p></body></html>");
    file.close();
    EXPECT_EQ(HelpWindow::LocateHelpFile("Vexmor01.hlp"), Beside());
}

TEST_F(HelpTest, HelpOpensAtItsContentsAndCoversTheProgram)
{
    QMainWindow main;
    main.show();
    ShowApplicationHelp(&main);
    EXPECT_EQ(ApplicationHelpFile(), "Vexmor01.hlp");
    HelpWindow* help = TheHelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->objectName(), "HelpWindow");
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->Source(), ":/help/Vexmor01.hlp");

    const QString text = help->Browser()->toPlainText();
    EXPECT_TRUE(text.startsWith("Машина Тьюринга"));
    EXPECT_LT(text.indexOf("Содержание"), text.indexOf("Для чего нужна программа", text.indexOf("Содержание")));
    EXPECT_EQ(help->Browser()->verticalScrollBar()->value(), 0);
    for (const char* topic : {"Информационная лента и стартовая ячейка", "Запись команд", "Таблица программы",
                              "Выполнение программы", "Очень медленно", "Остановочные метки", "Память ленты",
                              "Файлы машин", "Пример: прибавить единицу", "Выполнение без показа",
                              "Машина зациклилась", "Предел шагов", "Диаграмма состояний", "«Вид»",
                              "«Проверка»"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(topic))) << topic;

    // Asking again reuses the one window, back at the contents.
    help->Browser()->verticalScrollBar()->setValue(help->Browser()->verticalScrollBar()->maximum());
    ShowApplicationHelp(&main);
    EXPECT_EQ(TheHelpWindow(), help);
    EXPECT_EQ(help->Browser()->verticalScrollBar()->value(), 0);
    EXPECT_EQ(main.findChildren<HelpWindow*>().size(), 1);
}

TEST_F(HelpTest, ALinkOfTheContentsLeadsToItsSection)
{
    QMainWindow main;
    main.show();
    ShowApplicationHelp(&main);
    HelpWindow* help = TheHelpWindow();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    QTextBrowser* browser = help->Browser();
    const QTextCursor link = browser->document()->find("Память ленты (буфер)");
    ASSERT_FALSE(link.isNull());
    QTextCursor inside(link);
    inside.setPosition(link.selectionStart() + 2);
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, browser->cursorRect(inside).center());
    EXPECT_GT(browser->verticalScrollBar()->value(), 0);
    const QTextCursor heading = browser->cursorForPosition(QPoint(10, 10));
    EXPECT_TRUE(heading.block().text().contains("Память ленты")) << heading.block().text().toStdString();
}

TEST_F(HelpTest, AMissingFileShowsAPageThatSaysSo)
{
    HelpWindow window;
    window.ShowHelpFile("missing.hlp");
    EXPECT_TRUE(window.Browser()->toPlainText().contains("не найден"));
}

}  // namespace
