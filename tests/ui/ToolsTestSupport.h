#pragma once

#include "ProgramValues.h"
#include "TableClipboard.h"
#include "UiTestSupport.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"

#include <map>

// The About boxes on the screen.
inline int VisibleAboutBoxes()
{
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        count += qobject_cast<TForm3*>(w) != nullptr && w->isVisible();
    return count;
}

// A window centred over another, to within the pixel that halving an odd width loses.
inline testing::AssertionResult CentredOver(const QWidget* window, const QWidget* over)
{
    const QPoint offset = window->frameGeometry().center() - over->frameGeometry().center();
    if (offset.manhattanLength() <= 2)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "off centre by " << offset.x() << "," << offset.y();
}

// The program as it starts, all four windows made, messages recorded. The
// program-wide tape memory and table clipboard start empty in every test.
class ToolsWindowTest : public MainWindow {
protected:
    void SetUp() override
    {
        ForgetMemoryAndClipboard();
        MainWindow::SetUp();
    }
    void TearDown() override
    {
        MainWindow::TearDown();
        ForgetMemoryAndClipboard();
    }

    GridWidget* MemoryGridOf() const { return Form2->SGLenta; }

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

private:
    static void ForgetMemoryAndClipboard()
    {
        ReleaseSnapshot(TapeBuffer);
        BufferValid = false;
        TableClipboard = {};
    }
};
