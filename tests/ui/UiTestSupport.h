#pragma once

#include "Application.h"
#include "GridWidget.h"
#include "MessageBoxSink.h"
#include "Messages.h"
#include "Unit1.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Every message box the windows would show, in order, instead of showing it.
struct RecordingSink : MessageSink {
    std::vector<std::pair<MessageId, std::string>> shown;
    void Show(MessageId id, const std::string& text) override { shown.emplace_back(id, text); }
    std::vector<MessageId> Ids() const
    {
        std::vector<MessageId> ids;
        for (const auto& m : shown)
            ids.push_back(m.first);
        return ids;
    }
};

// Types a text key by key, as the keyboard would; characters beyond ASCII
// come as keys that carry only their text.
inline void Type(QWidget* widget, const QString& text)
{
    for (QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClick(widget, ch.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

// The one application object of a test program, kept to the end.
inline QApplication& App()
{
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own statics may be gone by the time statics die.
    static auto* app = new TuringApplication(argc, argv);
    return *app;
}

// The program as it starts: the main window shown and active, messages recorded.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        SetMessages(&sink);
        form.reset(StartUp());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override
    {
        form.reset();
        SetMessages(nullptr);
        SetErrorBox(nullptr);
    }

    template <class T>
    T* Find(const char* name) const
    {
        T* found = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    GridWidget* Tape() const { return Find<GridWidget>("SGLenta"); }
    GridWidget* Table() const { return Find<GridWidget>("SGProg"); }
    QAction* Action(const char* name) const { return Find<QAction>(name); }
    QToolButton* Button(const char* name) const { return Find<QToolButton>(name); }

    static void ClickCell(GridWidget* grid, int col, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        const QRect rect = grid->CellRect(col, row);
        ASSERT_FALSE(rect.isEmpty()) << "cell " << col << "," << row << " not shown";
        QTest::mouseClick(grid->viewport(), button, {}, rect.center());
    }
    void ClickButton(const char* name) const { QTest::mouseClick(Button(name), Qt::LeftButton); }

    // Opens the table's context menu with a right click at the cell and
    // hands the open menu to inspect, then closes it.
    void WithContextMenu(int col, int row, const std::function<void(QMenu*)>& inspect)
    {
        QMenu* menu = Find<QMenu>("PopupMenu1");
        bool opened = false;
        QTimer::singleShot(0, menu, [&] {
            opened = menu->isVisible();
            inspect(menu);
            menu->close();
        });
        GridWidget* grid = Table();
        const QPoint pos = grid->CellRect(col, row).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, grid->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(grid->viewport(), &event);
        EXPECT_TRUE(opened);
    }

    RecordingSink sink;
    std::unique_ptr<TForm1> form;
};
