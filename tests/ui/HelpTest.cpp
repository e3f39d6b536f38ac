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
                              "«Проверка»", "Отмена и повтор правок",
                              "становится одной правкой «выполнение программы»"})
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

// The sections on the tape, the table, the commands, the memory window and
// the files speak of the machine's alphabet, not of "0" and "1" alone; the
// edits that undo names are all there, and so is each road to a new history.
TEST_F(HelpTest, TheHelpSpeaksOfTheMachinesOwnAlphabet)
{
    QMainWindow main;
    main.show();
    ShowApplicationHelp(&main);
    ASSERT_NE(TheHelpWindow(), nullptr);
    const QString text = TheHelpWindow()->Browser()->toPlainText().simplified();
    // The section between a heading and the next.
    auto section = [&](const char* heading, const char* next) {
        const qsizetype from = text.indexOf(QString::fromUtf8(heading), text.indexOf(QStringLiteral("Для чего нужна программа"), text.indexOf(QStringLiteral("Содержание")) + 30));
        const qsizetype to = text.indexOf(QString::fromUtf8(next), from + 1);
        EXPECT_GE(from, 0) << heading;
        EXPECT_GT(to, from) << next;
        return text.mid(from, to - from);
    };
    struct Case {
        const char* heading;
        const char* next;
        const char* says;
        const char* saysNot;
    };
    const Case cases[] = {
        {"3. Информационная лента", "Алфавит машины", "клавишу символа из алфавита машины", "клавишу 0 или 1."},
        {"4. Запись команд", "5. Таблица программы", "один из символов алфавита машины", "под кареткой: 0 или 1;"},
        {"5. Таблица программы", "Копирование столбцов", "строки — символами алфавита машины", "строки — символами 0 и 1."},
        {"8. Память ленты", "9. Размножение", "клавиши символов алфавита машины", "клавиши 0, 1 и пробел"},
        {"10. Файлы машин", "11. Пример", "комментарии, алфавит машины, лента", "morphett.info, метки)"},
        {"10. Файлы машин", "11. Пример", "условие задачи и комментарии не попадают", "точки останова"},
        {"Отмена и повтор правок", "3. Информационная лента", "изменение алфавита", "«Новая машина» и «Открыть» начинают"},
        {"Отмена и повтор правок", "3. Информационная лента", "Поставить вход случая на ленту", "\x01"},
        {"Отмена и повтор правок", "3. Информационная лента", "«Новая машина», «Открыть» и «Импорт...» начинают историю правок заново", "\x01"},
        {"10. Файлы машин", "11. Пример", "без имени, с новой историей правок", "\x01"},
    };
    for (const Case& c : cases) {
        const QString part = section(c.heading, c.next);
        EXPECT_TRUE(part.contains(QString::fromUtf8(c.says))) << c.heading << ": " << c.says;
        EXPECT_FALSE(part.contains(QString::fromUtf8(c.saysNot))) << c.heading << ": " << c.saysNot;
    }
}

TEST_F(HelpTest, AMissingFileShowsAPageThatSaysSo)
{
    HelpWindow window;
    window.ShowHelpFile("missing.hlp");
    EXPECT_TRUE(window.Browser()->toPlainText().contains("не найден"));
}

}  // namespace
