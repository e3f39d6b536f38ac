// Qt's own texts, which the program does not write itself, in Russian too:
// the file dialogs, their question before replacing a file, an editor's menu.
#include "UiTestSupport.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString Plain(QString text)
{
    // Without the mnemonic mark and the shortcut a menu shows beside it.
    text.remove(QLatin1Char('&'));
    return text.section(QLatin1Char('\t'), 0, 0);
}

QStringList ButtonTexts(QWidget* dialog)
{
    QStringList texts;
    for (auto* box : dialog->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : box->buttons())
            texts << Plain(button->text());
    return texts;
}

class QtTexts : public MainWindow {};

TEST_F(QtTexts, TheSaveDialogAndItsReplaceQuestionAreInRussian)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath("old.vx0");
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList buttons;
    QString nameLabel;
    QString question;
    QStringList answers;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            question = box->text();
            for (QAbstractButton* button : box->buttons())
                answers << Plain(button->text());
            box->reject();
            ShownFileDialog("SaveDialog1")->reject();
            return;
        }
        QFileDialog* dialog = ShownFileDialog("SaveDialog1");
        if (!dialog || !buttons.isEmpty())
            return;
        buttons = ButtonTexts(dialog);
        if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("fileNameLabel")))
            nameLabel = Plain(label->text());
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(existing);
        // From outside this tick: the question runs a loop of its own, and
        // a timer does not fire again inside its own handler.
        QTimer::singleShot(0, edit, [edit] { QTest::keyClick(edit, Qt::Key_Return); });
    });
    timer.start();
    form->MSaveAs->trigger();
    timer.stop();

    EXPECT_TRUE(buttons.contains(QStringLiteral("Сохранить"))) << buttons.join(", ").toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Отмена"))) << buttons.join(", ").toStdString();
    EXPECT_EQ(nameLabel, QStringLiteral("Имя файла:"));
    EXPECT_TRUE(question.contains(QStringLiteral("уже существует"))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("old.vx0"))) << question.toStdString();
    EXPECT_TRUE(answers.contains(QStringLiteral("Да"))) << answers.join(", ").toStdString();
    // Nothing was written over the old file.
    EXPECT_EQ(QFile(existing).size(), 0);
}

TEST_F(QtTexts, TheOpenDialogIsInRussian)
{
    QStringList buttons;
    QString lookIn;
    QString folderKind;
    QTimer::singleShot(0, form.get(), [&] {
        QFileDialog* dialog = ShownFileDialog("OpenDialog1");
        ASSERT_NE(dialog, nullptr);
        buttons = ButtonTexts(dialog);
        if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel")))
            lookIn = Plain(label->text());
        // The kind the list gives a folder, from the dialog's own model.
        if (auto* files = dialog->findChild<QFileSystemModel*>())
            folderKind = files->iconProvider()->type(QFileInfo(QDir::tempPath()));
        dialog->reject();
    });
    ClickButton("TBOpen");
    EXPECT_TRUE(buttons.contains(QStringLiteral("Открыть"))) << buttons.join(", ").toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Отмена"))) << buttons.join(", ").toStdString();
    EXPECT_EQ(lookIn, QStringLiteral("Перейти к:"));
    EXPECT_EQ(folderKind, QStringLiteral("Папка"));
}

TEST_F(QtTexts, AnEditorsOwnMenuIsInRussian)
{
    // The task memo's menu, as a right click in it shows.
    std::unique_ptr<QMenu> menu(form->MemoDano->createStandardContextMenu());
    QStringList items;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            items << Plain(action->text());
    EXPECT_TRUE(items.contains(QStringLiteral("Копировать"))) << items.join(", ").toStdString();
    EXPECT_TRUE(items.contains(QStringLiteral("Вставить"))) << items.join(", ").toStdString();
    EXPECT_FALSE(items.contains(QStringLiteral("Copy")));
}

}  // namespace
