// The window's commands as the user meets them: every menu, the tool bar and
// the table's menu, item by item, with their captions, hints, keys, pictures
// and states at start, against the kept layout in data/window-commands.txt.
#include "ToolsTestSupport.h"

#include <QAccessible>
#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// A picture by what it shows, so that one file's picture is known wherever it is used.
QString PictureOf(const QIcon& icon)
{
    // A null icon gives "-", so the picture column is filled even for commands without one.
    if (icon.isNull())
        return QStringLiteral("-");
    // One size and one pixel format make the bytes comparable. At four bytes a pixel the rows have
    // no padding, so the hash depends on pixels alone.
    const QImage image = icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
    QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(10));
}

// Several shortcuts are joined by semicolons in the action's own order, and none gives an empty
// string. PortableText keeps the result the same under any interface language.
QString Keys(const QAction* action)
{
    QStringList keys;
    for (const QKeySequence& key : action->shortcuts())
        keys << key.toString(QKeySequence::PortableText);
    return keys.join(QLatin1Char(';'));
}

QString ActionLine(const QAction* action)
{
    if (action->isSeparator())
        return QStringLiteral("  ---- %1").arg(action->objectName());
    // All nine values go in through one arg call, so a percent sign and digit inside a caption or
    // hint is not taken for a marker. The flags after on/off appear only when they apply.
    return QStringLiteral("  %1 | %2 | %3 | %4 | %5 | %6%7%8%9")
        .arg(action->objectName(), action->text(), action->toolTip(), Keys(action), PictureOf(action->icon()),
             action->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"),
             action->isVisible() ? QString() : QStringLiteral(" hidden"),
             action->isCheckable() ? QStringLiteral(" checkable") : QString(),
             action->isChecked() ? QStringLiteral(" checked") : QString())
        + (action->shortcutContext() == Qt::WidgetWithChildrenShortcut ? QStringLiteral(" in-widget") : QString());
}

// Needs a non-null menu. A submenu gets a single line for its action; its own items are not
// listed.
void ListMenu(QStringList& lines, const QMenu* menu)
{
    lines << QStringLiteral("menu %1 | %2").arg(menu->objectName(), menu->title());
    for (const QAction* action : menu->actions())
        lines << ActionLine(action);
}

QStringList WindowCommands(const TForm1& form)
{
    QStringList lines;
    for (const QAction* top : form.Menus->actions())
        ListMenu(lines, top->menu());
    lines << QStringLiteral("toolbar %1").arg(form.ToolBar1->objectName());
    for (QAction* action : form.ToolBar1->actions()) {
        // A tool bar separator is backed by a widget that is no QToolButton, so the failed cast
        // marks it.
        QWidget* widget = form.ToolBar1->widgetForAction(action);
        if (auto* button = qobject_cast<QToolButton*>(widget))
            lines << ActionLine(action) + QStringLiteral(" | button %1 \"%2\"").arg(button->objectName(), button->accessibleName());
        else
            lines << QStringLiteral("  ---- line");
    }
    ListMenu(lines, form.PopupMenu1);
    return lines;
}

class WindowCommandsTest : public ToolsWindowTest {};

TEST_F(WindowCommandsTest, EveryCommandHasItsPlaceCaptionHintKeyAndPicture)
{
    const QStringList lines = WindowCommands(*form);
    const QString path = QStringLiteral(TM_TEST_DATA_DIR "/window-commands.txt");
    // With the variable set, the test rewrites the kept file and returns without comparing
    // anything.
    if (qEnvironmentVariableIsSet("TM_WRITE_WINDOW_COMMANDS")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        return;
    }
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << path.toStdString();
    // Skipping empty parts drops the piece after the final newline.
    const QStringList expected = QString::fromUtf8(kept.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Runs to the longer list: with 40 lines against 42 kept, the last two compare "(none)" with
    // the kept text. An inserted command shifts, and so reports, the lines after it too.
    for (qsizetype i = 0; i < std::max(lines.size(), expected.size()); ++i)
        EXPECT_EQ(i < lines.size() ? lines[i].toStdString() : std::string("(none)"),
                  i < expected.size() ? expected[i].toStdString() : std::string("(none)"))
            << "line " << i + 1;
}

}  // namespace
