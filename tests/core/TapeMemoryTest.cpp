#include "MachineState.h"
#include "MemoryGrid.h"
#include "ProgramValues.h"
#include "RecordingSink.h"
#include "WindowTexts.h"
#include "TapeMemory.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Symbols = std::map<int, char>;  // cell index -> symbol

struct TapeGrid {
    MemoryGrid grid{1, 2, 0, 1};
    TapeView view;
    TapeGrid()
    {
        view = BindTape(grid);
        NumberTapeCells(grid);
    }
    void Type(int cell, char ch)
    {
        grid.Select(cell, 1);
        TapeKey(view, ch);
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

Symbols BufferSymbols()
{
    Symbols held;
    for (int32_t i = 0; i < TapeBuffer.Count; ++i)
        held[TapeBuffer.Positions[static_cast<size_t>(i)]] = TapeBuffer.Symbols[static_cast<size_t>(i)];
    return held;
}

class TapeMemoryTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetDefaultAlphabet();
        ReleaseSnapshot(TapeBuffer);
        BufferValid = false;
        main.Type(3, '1');  // cells numbered 4 and 6
        main.Type(5, '1');
    }
    void TearDown() override
    {
        ReleaseSnapshot(TapeBuffer);
        BufferValid = false;
    }
    TapeGrid main;
    TapeGrid memory;
};

TEST_F(TapeMemoryTest, SaveClearRestoreBringsTheSymbolsBack)
{
    SaveTapeToBuffer(main.view, nullptr);
    EXPECT_TRUE(BufferValid);
    EXPECT_EQ(BufferSymbols(), (Symbols{{3, '1'}, {5, '1'}}));

    main.view = BindTape(main.grid);
    NumberTapeCells(main.grid);
    RestoreTapeFromBuffer(main.view, nullptr);
    EXPECT_EQ(main.Written(), (Symbols{{3, '1'}, {5, '1'}}));
    EXPECT_EQ(ExtentTexts(main.view), (std::array<std::string, 2>{"мин 4", "макс 6"}));
    // The hidden window was not touched.
    EXPECT_TRUE(memory.Written().empty());
    EXPECT_EQ(memory.view.First, -1);

    ShowBufferOnMemoryTape(memory.view);
    EXPECT_EQ(memory.Written(), main.Written());
    EXPECT_EQ(ExtentTexts(memory.view), (std::array<std::string, 2>{"мин 4", "макс 6"}));
}

TEST_F(TapeMemoryTest, RestoreWhileShownTakesTheWindowsEdits)
{
    SaveTapeToBuffer(main.view, nullptr);
    ShowBufferOnMemoryTape(memory.view);
    memory.Type(9, '0');
    EXPECT_EQ(BufferSymbols(), (Symbols{{3, '1'}, {5, '1'}})) << "typing leaves the buffer alone";

    RestoreTapeFromBuffer(main.view, &memory.view);
    const Symbols three{{3, '1'}, {5, '1'}, {9, '0'}};
    EXPECT_EQ(main.Written(), three);
    EXPECT_EQ(BufferSymbols(), three);
    EXPECT_EQ(main.view.Last, 9);
}

TEST_F(TapeMemoryTest, ShowingAgainDropsTypingAndHidingKeepsIt)
{
    SaveTapeToBuffer(main.view, nullptr);
    ShowBufferOnMemoryTape(memory.view);
    memory.Type(20, '1');
    ShowBufferOnMemoryTape(memory.view);
    EXPECT_EQ(memory.Written(), (Symbols{{3, '1'}, {5, '1'}}));
    EXPECT_EQ(memory.view.Last, 5);

    memory.Type(20, '1');
    StoreMemoryTape(memory.view);
    ShowBufferOnMemoryTape(memory.view);
    EXPECT_EQ(memory.Written(), (Symbols{{3, '1'}, {5, '1'}, {20, '1'}}));
}

TEST_F(TapeMemoryTest, SaveWhileShownReplacesTheWindowsTape)
{
    SaveTapeToBuffer(main.view, nullptr);
    ShowBufferOnMemoryTape(memory.view);
    memory.Type(40, '0');
    main.Type(0, '0');
    SaveTapeToBuffer(main.view, &memory.view);
    const Symbols now{{0, '0'}, {3, '1'}, {5, '1'}};
    EXPECT_EQ(memory.Written(), now);
    EXPECT_EQ(memory.view.First, 0);
    EXPECT_EQ(memory.view.Last, 5);
    EXPECT_EQ(BufferSymbols(), now);
}

TEST_F(TapeMemoryTest, EmptyTapeGivesEmptyBufferThatEmptiesTheMainTape)
{
    TapeGrid empty;
    SaveTapeToBuffer(empty.view, nullptr);
    EXPECT_TRUE(BufferValid);
    EXPECT_EQ(TapeBuffer.Count, 0);
    RestoreTapeFromBuffer(main.view, nullptr);
    EXPECT_TRUE(main.Written().empty());
    EXPECT_EQ(main.view.First, -1);
    EXPECT_EQ(ExtentTexts(main.view), (std::array<std::string, 2>{"нет", "нет"}));
}

TEST_F(TapeMemoryTest, HidingAfterNewStoresTheWindowsOldTape)
{
    // New releases the buffer but leaves the shown window's tape; hiding it
    // puts that tape back into the buffer.
    SaveTapeToBuffer(main.view, nullptr);
    ShowBufferOnMemoryTape(memory.view);
    ReleaseSnapshot(TapeBuffer);
    BufferValid = false;
    StoreMemoryTape(memory.view);
    EXPECT_TRUE(BufferValid);
    EXPECT_EQ(BufferSymbols(), (Symbols{{3, '1'}, {5, '1'}}));
}

TEST_F(TapeMemoryTest, TypingOnTheWindowsTape)
{
    ShowBufferOnMemoryTape(memory.view);
    RecordingSink sink;
    memory.grid.Select(7, 1);
    EXPECT_EQ(MemoryTapeKey(memory.view, 'a', "a", sink), NotInAlphabet);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].Id, MessageId::SymbolNotInAlphabetMemory);
    EXPECT_EQ(sink.shown[0].Args.Text, "a");
    EXPECT_TRUE(memory.Written().empty());

    EXPECT_EQ(MemoryTapeKey(memory.view, '1', "1", sink), TapeChanged);
    memory.grid.Select(2, 1);
    EXPECT_EQ(MemoryTapeKey(memory.view, '0', "0", sink), TapeChanged);
    EXPECT_EQ(ExtentTexts(memory.view), (std::array<std::string, 2>{"мин 3", "макс 8"}));
    // A blank on a written end cell empties it and the extent follows.
    EXPECT_EQ(MemoryTapeKey(memory.view, ' ', " ", sink), TapeChanged);
    EXPECT_EQ(ExtentTexts(memory.view), (std::array<std::string, 2>{"мин 8", "макс 8"}));
    EXPECT_EQ(sink.shown.size(), 1u);
    EXPECT_FALSE(BufferValid) << "typing in the window never fills the buffer";
}

}  // namespace
