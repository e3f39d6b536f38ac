#include "MachineDocument.h"
#include "MachineDocumentCells.h"
#include "MachineState.h"
#include "MemoryGrid.h"
#include "ProgramValues.h"
#include "RecordingSink.h"
#include "WindowTexts.h"
#include "TapeMemory.h"

#include <gtest/gtest.h>

#include <memory>

#include <map>
#include <string>

namespace {

using Symbols = std::map<int, char>;  // cell index -> symbol

// A tape grid with cells of its own (the memory window's), or showing the
// tape of a document (the main tape).
struct TapeGrid {
    std::unique_ptr<DocumentTapeCells> cells;
    MemoryGrid grid{1, 2, 0, 1};
    TapeView view;
    explicit TapeGrid(MachineDocument* document = nullptr)
    {
        if (document) {
            cells = std::make_unique<DocumentTapeCells>(*document);
            grid.ShowCells(*cells);
        }
        view = BindTape(grid);
        NumberTapeCells(grid);
    }
    void Type(int cell, char ch)
    {
        grid.Select(cell, 1);
        TapeKey(view, ch, TapeAlphabet());
    }
    Symbols Written() const
    {
        Symbols written;
        for (int c = 0; c < grid.ColCount(); ++c)
            if (!grid.Cell(c, 1).empty())
                written[c] = grid.Cell(c, 1).front();
        return written;
    }
};

class TapeMemoryTest : public testing::Test {
protected:
    void SetUp() override
    {
        main.Type(3, '1');  // cells numbered 4 and 6
        main.Type(5, '1');
    }
    Symbols BufferSymbols() const
    {
        Symbols held;
        const BufferContent& buffer = document.Buffer();
        for (size_t i = 0; i < buffer.Symbols.size(); ++i)
            held[buffer.Positions[i]] = buffer.Symbols[i];
        return held;
    }
    bool BufferValid() const { return document.Buffer().Valid; }
    MachineDocument document;
    TapeGrid main{&document};
    TapeGrid memory;
};

TEST_F(TapeMemoryTest, SaveClearRestoreBringsTheSymbolsBack)
{
    SaveTapeToBuffer(document, nullptr);
    EXPECT_TRUE(BufferValid());
    EXPECT_EQ(BufferSymbols(), (Symbols{{3, '1'}, {5, '1'}}));

    main.view = BindTape(main.grid);
    NumberTapeCells(main.grid);
    RestoreTapeFromBuffer(document, main.view, nullptr);
    EXPECT_EQ(main.Written(), (Symbols{{3, '1'}, {5, '1'}}));
    EXPECT_EQ(ExtentTexts(main.view), (std::array<std::string, 2>{"мин 4", "макс 6"}));
    // The hidden window was not touched.
    EXPECT_TRUE(memory.Written().empty());
    EXPECT_EQ(memory.view.First, -1);

    ShowBufferOnMemoryTape(document, memory.view);
    EXPECT_EQ(memory.Written(), main.Written());
    EXPECT_EQ(ExtentTexts(memory.view), (std::array<std::string, 2>{"мин 4", "макс 6"}));
}

TEST_F(TapeMemoryTest, RestoreWhileShownTakesTheWindowsEdits)
{
    SaveTapeToBuffer(document, nullptr);
    ShowBufferOnMemoryTape(document, memory.view);
    memory.Type(9, '0');
    EXPECT_EQ(BufferSymbols(), (Symbols{{3, '1'}, {5, '1'}})) << "typing leaves the buffer alone";

    RestoreTapeFromBuffer(document, main.view, &memory.view);
    const Symbols three{{3, '1'}, {5, '1'}, {9, '0'}};
    EXPECT_EQ(main.Written(), three);
    EXPECT_EQ(BufferSymbols(), three);
    EXPECT_EQ(main.view.Last, 9);
}

TEST_F(TapeMemoryTest, ShowingAgainDropsTypingAndHidingKeepsIt)
{
    SaveTapeToBuffer(document, nullptr);
    ShowBufferOnMemoryTape(document, memory.view);
    memory.Type(20, '1');
    ShowBufferOnMemoryTape(document, memory.view);
    EXPECT_EQ(memory.Written(), (Symbols{{3, '1'}, {5, '1'}}));
    EXPECT_EQ(memory.view.Last, 5);

    memory.Type(20, '1');
    StoreMemoryTape(document, memory.view);
    ShowBufferOnMemoryTape(document, memory.view);
    EXPECT_EQ(memory.Written(), (Symbols{{3, '1'}, {5, '1'}, {20, '1'}}));
}

TEST_F(TapeMemoryTest, SaveWhileShownReplacesTheWindowsTape)
{
    SaveTapeToBuffer(document, nullptr);
    ShowBufferOnMemoryTape(document, memory.view);
    memory.Type(40, '0');
    main.Type(0, '0');
    SaveTapeToBuffer(document, &memory.view);
    const Symbols now{{0, '0'}, {3, '1'}, {5, '1'}};
    EXPECT_EQ(memory.Written(), now);
    EXPECT_EQ(memory.view.First, 0);
    EXPECT_EQ(memory.view.Last, 5);
    EXPECT_EQ(BufferSymbols(), now);
}

TEST_F(TapeMemoryTest, EmptyTapeGivesEmptyBufferThatEmptiesTheMainTape)
{
    MachineDocument blank;
    SaveTapeToBuffer(blank, nullptr);
    EXPECT_TRUE(blank.Buffer().Valid);
    EXPECT_TRUE(blank.Buffer().Symbols.empty());
    document.SetBuffer(blank.Buffer());
    RestoreTapeFromBuffer(document, main.view, nullptr);
    EXPECT_TRUE(main.Written().empty());
    EXPECT_EQ(main.view.First, -1);
    EXPECT_EQ(ExtentTexts(main.view), (std::array<std::string, 2>{"нет", "нет"}));
}

TEST_F(TapeMemoryTest, HidingAfterNewStoresTheWindowsOldTape)
{
    // New releases the buffer but leaves the shown window's tape; hiding it
    // puts that tape back into the buffer.
    SaveTapeToBuffer(document, nullptr);
    ShowBufferOnMemoryTape(document, memory.view);
    document.SetBuffer({});
    StoreMemoryTape(document, memory.view);
    EXPECT_TRUE(BufferValid());
    EXPECT_EQ(BufferSymbols(), (Symbols{{3, '1'}, {5, '1'}}));
}

TEST_F(TapeMemoryTest, TypingOnTheWindowsTape)
{
    ShowBufferOnMemoryTape(document, memory.view);
    RecordingSink sink;
    memory.grid.Select(7, 1);
    EXPECT_EQ(MemoryTapeKey(memory.view, 'a', TapeAlphabet(), "a", sink), NotInAlphabet);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].Id, MessageId::SymbolNotInAlphabetMemory);
    EXPECT_EQ(sink.shown[0].Args.Text, "a");
    EXPECT_TRUE(memory.Written().empty());

    EXPECT_EQ(MemoryTapeKey(memory.view, '1', TapeAlphabet(), "1", sink), TapeChanged);
    memory.grid.Select(2, 1);
    EXPECT_EQ(MemoryTapeKey(memory.view, '0', TapeAlphabet(), "0", sink), TapeChanged);
    EXPECT_EQ(ExtentTexts(memory.view), (std::array<std::string, 2>{"мин 3", "макс 8"}));
    // A blank on a written end cell empties it and the extent follows.
    EXPECT_EQ(MemoryTapeKey(memory.view, ' ', TapeAlphabet(), " ", sink), TapeChanged);
    EXPECT_EQ(ExtentTexts(memory.view), (std::array<std::string, 2>{"мин 8", "макс 8"}));
    EXPECT_EQ(sink.shown.size(), 1u);
    EXPECT_FALSE(BufferValid()) << "typing in the window never fills the buffer";
}

}  // namespace
