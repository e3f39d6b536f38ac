#pragma once

#include "Application.h"
#include "GridWidget.h"
#include "MessageBoxSink.h"
#include "ProgramValues.h"
#include "RecordingSink.h"
#include "TableClipboard.h"
#include "ToolsApp.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

// The program as it starts, all four windows made, messages recorded. The
// program-wide tape memory and table clipboard start empty in every test.
class ToolsWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ToolsApp();
        ReleaseSnapshot(TapeBuffer);
        BufferValid = false;
        TableClipboard = {};
        SetMessages(&sink);
        form.reset(StartUp());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override
    {
        form.reset();
        SetMessages(nullptr);
        ReleaseSnapshot(TapeBuffer);
        BufferValid = false;
        TableClipboard = {};
    }

    GridWidget* Tape() const { return form->SGLenta; }
    GridWidget* Table() const { return form->SGProg; }
    GridWidget* MemoryGridOf() const { return Form2->SGLenta; }

    static void ClickCell(GridWidget* grid, int col, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        const QRect rect = grid->CellRect(col, row);
        ASSERT_FALSE(rect.isEmpty()) << "cell " << col << "," << row << " not shown";
        QTest::mouseClick(grid->viewport(), button, {}, rect.center());
    }
    // Scrolls the tape with the arrow keys until the cell is shown, then clicks it.
    static void ClickTapeCell(GridWidget* tape, int col)
    {
        for (int guard = 0; tape->CellRect(col, 1).isEmpty() && guard < 1000; ++guard)
            QTest::keyClick(tape, col < tape->LeftCol() ? Qt::Key_Left : Qt::Key_Right);
        ClickCell(tape, col, 1);
    }
    static void TypeOnTape(GridWidget* tape, int col, char ch)
    {
        ClickTapeCell(tape, col);
        QTest::keyClicks(tape, QString(QChar(ch)));
    }
    void Click(QAction* action) const
    {
        QToolButton* button = form->ButtonOf(action);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << action->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Right-clicks the table's cell and clicks the item in the menu that opens.
    void ChooseFromTableMenu(int col, int row, QAction* item)
    {
        QMenu* menu = form->PopupMenu1;
        bool chosen = false;
        QTimer::singleShot(0, menu, [&] {
            if (menu->isVisible() && item->isVisible() && item->isEnabled()) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
                chosen = true;
            }
            if (menu->isVisible())
                menu->close();
        });
        const QPoint pos = Table()->CellRect(col, row).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, Table()->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(Table()->viewport(), &event);
        EXPECT_TRUE(chosen) << item->objectName().toStdString();
        // The offscreen platform leaves the closed menu the active window,
        // where a desktop gives the activation back to the window below.
        ReactivateWindowOf(Table());
    }
    static void ReactivateWindowOf(QWidget* w)
    {
        if (QApplication::activeWindow() != w->window()) {
            QApplication::setActiveWindow(w->window());
            (void)QTest::qWaitForWindowActive(w->window());
        }
    }
    // Types text as the keyboard gives it, also characters that have no key code here.
    static void TypeText(QWidget* w, const QString& text)
    {
        for (const QChar ch : text) {
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }

    // The symbols of a tape grid, cell index to symbol.
    static std::map<int, char> Symbols(const Grid& tape)
    {
        std::map<int, char> symbols;
        for (int c = 0; c < tape.ColCount(); ++c)
            if (!tape.Cell(c, 1).empty())
                symbols[c] = tape.Cell(c, 1).front();
        return symbols;
    }
    static std::map<int, char> BufferSymbols()
    {
        std::map<int, char> symbols;
        for (int32_t i = 0; i < TapeBuffer.Count; ++i)
            symbols[TapeBuffer.Positions[static_cast<size_t>(i)]] = TapeBuffer.Symbols[static_cast<size_t>(i)];
        return symbols;
    }

    RecordingSink sink;
    std::unique_ptr<TForm1> form;
};
