// What every GridCells promises a grid that shows it, run over every kind of
// cells there is: the memory's own, and the document's table and tape.
#include "GridCells.h"
#include "MachineDocument.h"
#include "MachineDocumentCells.h"
#include "Messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Serves as a cell's place and, in the resize test, as a size, where Col and Row hold how many
// columns and rows to ask for.
struct Address {
    int Col;
    int Row;
    friend bool operator==(const Address&, const Address&) = default;
};

// Writes down what the cells tell their watcher.
struct Heard final : GridCells::Watcher {
    // Kept in the order heard and with repeats, so comparing it with an expected list checks the
    // number and the order of the notices as well as their places.
    std::vector<Address> Cells;
    int Shapes = 0;
    void CellChanged(int col, int row) override { Cells.push_back({col, row}); }
    void ShapeChanged() override { ++Shapes; }
    void Clear() { Cells.clear(), Shapes = 0; }
};

// A change made by another way than the cells themselves, and what the
// cells' watcher hears of it.
struct OutsideChange {
    const char* Name;
    // Captures the subject it came from, so it may be run only while that subject lives.
    std::function<void()> Make;
    // The places expected in order, in grid coordinates and with repeats: a cell written and then
    // emptied stands here twice.
    std::vector<Address> Cells;
    bool Shape = false;
};

// Each kind of cells with what the tests need to know of it: where a text is
// kept as written, where writing is dropped, and which texts a cell keeps.
struct MemorySubject {
    MemoryCells cells{4, 3};
    GridCells& Cells() { return cells; }
    std::vector<Address> Writable() const { return {{0, 0}, {3, 2}, {1, 1}}; }
    std::vector<Address> Dropped() const { return {}; }
    // The first two texts must differ in each subject: the watcher test takes whichever of them
    // the cell does not hold yet.
    std::vector<std::string> Texts() const { return {"0>1", "", std::string(3000, 'x'), "λ"}; }
    // With nothing listed, the test of outside changes makes no pass of its loop for this subject.
    std::vector<OutsideChange> Outside() { return {}; }
};

// Grid places are one beyond the document's in both directions, since column 0 and row 0 are
// headers: state 2 with symbol 1 is the cell (3, 2).
struct DocumentTableSubject {
    MachineDocument document;
    // Built from the document, so it must stay declared below it: members are built in order of
    // declaration and destroyed in reverse.
    DocumentTableCells cells{document};
    GridCells& Cells() { return cells; }
    // A new document has four states and two symbols, a grid of 5 by 3, which makes (4, 2) its
    // last corner.
    std::vector<Address> Writable() const { return {{1, 1}, {4, 2}, {2, 1}}; }
    std::vector<Address> Dropped() const { return {{0, 0}, {0, 1}, {3, 0}}; }
    std::vector<std::string> Texts() const { return {"0>1", "", "1 <  2 and more", "λ>0"}; }
    std::vector<OutsideChange> Outside()
    {
        return {
            {"a cell's text", [this] { document.SetCellText(2, 1, "1>0"); }, {{3, 2}}},
            {"a cell emptied by its check", [this] {
                 // Two notices are expected at (1, 1): one for the text as typed, one for the
                 // check that empties the cell.
                 document.SetCellText(0, 0, "junk");
                 NoSink sink;
                 document.CheckCell(0, 0, sink);
             }, {{1, 1}, {1, 1}}},
            {"a state added", [this] { document.SetStateCount(5); }, {}, true},
            {"a symbol added", [this] { document.SetAlphabet(*TapeAlphabet::Make({"0", "1", "a"})); }, {}, true},
            {"an undo", [this] {
                 // Typing and undoing are heard once each. The commit between them adds no notice.
                 document.SetCellText(1, 0, "0>2");
                 document.Commit("ввод команды");
                 document.Undo();
             }, {{2, 1}, {2, 1}}},
        };
    }
    struct NoSink final : MessageSink {
        void Show(MessageId, const MessageArgs&) override {}
    };
};

// The column is the tape cell itself, with no offset, and the symbols are in row 1. Row 0 takes no
// writes. The tape has 999 cells, so 998 is the last column.
struct DocumentTapeSubject {
    MachineDocument document;
    DocumentTapeCells cells{document};
    GridCells& Cells() { return cells; }
    std::vector<Address> Writable() const { return {{0, 1}, {998, 1}, {9, 1}}; }
    std::vector<Address> Dropped() const { return {{0, 0}, {998, 0}}; }
    std::vector<std::string> Texts() const { return {"1", "", "0"}; }
    std::vector<OutsideChange> Outside()
    {
        return {
            {"a symbol typed", [this] { document.SetTapeSymbol(12, '1'); }, {{12, 1}}},
            {"the tape cleared", [this] {
                 // Two symbols are typed and then cleared, which makes four notices. Clearing
                 // tells of the two filled cells and not of the whole tape.
                 document.SetTapeSymbol(3, '0');
                 document.SetTapeSymbol(4, '1');
                 document.ClearTape();
             }, {{3, 1}, {4, 1}, {3, 1}, {4, 1}}},
        };
    }
};

template <typename Subject>
class GridCellsContract : public ::testing::Test {
protected:
    Subject subject;
    Heard heard;
    // Bound through subject, so it must stay declared after it.
    GridCells& cells = subject.Cells();
    // Watching starts once the subject is complete, so nothing told while it was built is counted.
    void SetUp() override { cells.SetWatcher(&heard); }
};

using Subjects = ::testing::Types<MemorySubject, DocumentTableSubject, DocumentTapeSubject>;

// Puts a readable name in place of the type's index in the test names. A new subject needs a
// branch of its own, as whatever is not matched gets the last name.
struct SubjectNames {
    template <typename T>
    static std::string GetName(int)
    {
        if constexpr (std::is_same_v<T, MemorySubject>)
            return "MemoryCells";
        else if constexpr (std::is_same_v<T, DocumentTableSubject>)
            return "DocumentTableCells";
        else
            return "DocumentTapeCells";
    }
};

TYPED_TEST_SUITE(GridCellsContract, Subjects, SubjectNames);

TYPED_TEST(GridCellsContract, EveryCellOfTheShapeReads)
{
    GridCells& cells = this->cells;
    ASSERT_GE(cells.Cols(), 1);
    ASSERT_GE(cells.Rows(), 1);
    size_t bytes = 0;
    for (int r = 0; r < cells.Rows(); ++r)
        for (int c = 0; c < cells.Cols(); ++c)
            bytes += cells.Text(c, r).size();
    EXPECT_GE(bytes, 0u);
    EXPECT_EQ(this->heard.Cells.size(), 0u) << "reading is no change";
    EXPECT_EQ(this->heard.Shapes, 0);
}

TYPED_TEST(GridCellsContract, AWrittenTextReadsBackAndIsHeardOnce)
{
    GridCells& cells = this->cells;
    for (const Address at : this->subject.Writable())
        for (const std::string& text : this->subject.Texts()) {
            // Worked out before the write, while the old text can still be read. It decides
            // whether one notice or none is expected.
            const bool changes = cells.Text(at.Col, at.Row) != text;
            this->heard.Clear();
            cells.SetText(at.Col, at.Row, text);
            EXPECT_EQ(cells.Text(at.Col, at.Row), text) << at.Col << "," << at.Row;
            EXPECT_EQ(this->heard.Cells, changes ? std::vector<Address>{at} : std::vector<Address>{})
                << at.Col << "," << at.Row << " <- \"" << text << "\"";
            // The same text again is no change.
            this->heard.Clear();
            cells.SetText(at.Col, at.Row, text);
            EXPECT_TRUE(this->heard.Cells.empty());
            EXPECT_EQ(this->heard.Shapes, 0);
        }
}

TYPED_TEST(GridCellsContract, AWriteTouchesOnlyItsCell)
{
    GridCells& cells = this->cells;
    const auto writable = this->subject.Writable();
    const Address at = writable.front();
    // Flattened row by row, so cell (c, r) is at r * Cols + c: in the 4 by 3 memory cells, (3, 2)
    // is at 11. The second pass must walk in the same order for i to fit.
    std::vector<std::string> before;
    for (int r = 0; r < cells.Rows(); ++r)
        for (int c = 0; c < cells.Cols(); ++c)
            before.push_back(cells.Text(c, r));
    cells.SetText(at.Col, at.Row, this->subject.Texts().front());
    for (int r = 0, i = 0; r < cells.Rows(); ++r)
        for (int c = 0; c < cells.Cols(); ++c, ++i)
            if (Address{c, r} != at) {
                // An assert, so that a broken write stops at the first wrong cell and does not
                // report each cell of a long tape.
                ASSERT_EQ(cells.Text(c, r), before[static_cast<size_t>(i)]) << c << "," << r;
            }
}

TYPED_TEST(GridCellsContract, WritesWhereTheCellsKeepNothingAreDropped)
{
    GridCells& cells = this->cells;
    for (const Address at : this->subject.Dropped()) {
        const std::string before = cells.Text(at.Col, at.Row);
        // The added letter makes the text differ from the one held, so a write that got through
        // would show.
        cells.SetText(at.Col, at.Row, before + "z");
        EXPECT_EQ(cells.Text(at.Col, at.Row), before) << at.Col << "," << at.Row;
    }
    EXPECT_TRUE(this->heard.Cells.empty());
    EXPECT_EQ(this->heard.Shapes, 0);
}

TYPED_TEST(GridCellsContract, AResizeKeepsTheCellsThatStayAndIsHeardWhenTheShapeChanges)
{
    GridCells& cells = this->cells;
    const Address at = this->subject.Writable().front();
    const std::string text = this->subject.Texts().front();
    cells.SetText(at.Col, at.Row, text);
    // The sizes are all worked out before the first resize. From 4 by 3 they are 4x3, 6x4, 6x3,
    // 1x1, 0x0, -3x-3 and 1x1, the last just large enough for the written cell at (0, 0).
    for (const Address shape : {Address{cells.Cols(), cells.Rows()}, Address{cells.Cols() + 2, cells.Rows() + 1},
                                Address{cells.Cols() + 2, cells.Rows()}, Address{1, 1}, Address{0, 0},
                                Address{-3, -3}, Address{at.Col + 1, at.Row + 1}}) {
        const int cols = cells.Cols();
        const int rows = cells.Rows();
        this->heard.Clear();
        cells.Resize(shape.Col, shape.Row);
        EXPECT_GE(cells.Cols(), 1);
        EXPECT_GE(cells.Rows(), 1);
        // Judged by the shape that came out and not by the one asked for, since cells may keep to
        // a size of their own.
        const bool changed = cells.Cols() != cols || cells.Rows() != rows;
        EXPECT_EQ(this->heard.Shapes, changed ? 1 : 0) << shape.Col << "x" << shape.Row;
        // The text is owed only where the cell was inside both before and after the resize.
        if (at.Col < cells.Cols() && at.Row < cells.Rows() && at.Col < cols && at.Row < rows) {
            EXPECT_EQ(cells.Text(at.Col, at.Row), text) << shape.Col << "x" << shape.Row;
        }
        // Reads the whole new shape, so that a cell added by growing is touched too.
        for (int r = 0; r < cells.Rows(); ++r)
            for (int c = 0; c < cells.Cols(); ++c)
                (void)cells.Text(c, r);
        // Grow back where the written cell is inside for the next shape.
        if (at.Col >= cells.Cols() || at.Row >= cells.Rows()) {
            cells.Resize(std::max(cells.Cols(), at.Col + 1), std::max(cells.Rows(), at.Row + 1));
            // A cell that was cut off may have lost its text, so it is written again for the next
            // comparison. The notices of this repair are cleared at the top of the loop.
            cells.SetText(at.Col, at.Row, text);
        }
    }
}

TYPED_TEST(GridCellsContract, ChangesMadeElsewhereAreHeard)
{
    const size_t count = this->subject.Outside().size();
    for (size_t i = 0; i < count; ++i) {
        // Each change on cells of their own, as they are new.
        TypeParam fresh;
        Heard heard;
        GridCells& cells = fresh.Cells();
        cells.SetWatcher(&heard);
        // Taken from fresh and not from the fixture's subject, or the change would be made to a
        // document nobody here listens to. Copied, because the list is a temporary.
        const OutsideChange change = fresh.Outside()[i];
        change.Make();
        EXPECT_EQ(heard.Cells, change.Cells) << change.Name;
        // Only whether the shape was told of is compared, not how often.
        EXPECT_EQ(heard.Shapes > 0, change.Shape) << change.Name;
        for (const Address at : change.Cells)
            EXPECT_TRUE(at.Col < cells.Cols() && at.Row < cells.Rows()) << change.Name;
    }
}

TYPED_TEST(GridCellsContract, OneWatcherAtATimeAndNoneHearsNothing)
{
    GridCells& cells = this->cells;
    EXPECT_EQ(cells.CurrentWatcher(), &this->heard);
    Heard other;
    cells.SetWatcher(&other);
    const Address at = this->subject.Writable().front();
    const auto texts = this->subject.Texts();
    // Picks a text the cell does not hold, so the write is sure to be a change: an empty memory
    // cell gets "0>1" here and "" in the second write below.
    cells.SetText(at.Col, at.Row, texts[0] == cells.Text(at.Col, at.Row) ? texts[1] : texts[0]);
    EXPECT_TRUE(this->heard.Cells.empty());
    EXPECT_EQ(other.Cells, std::vector<Address>{at});
    // Also needed because other ends with this test, before the cells do.
    cells.SetWatcher(nullptr);
    EXPECT_EQ(cells.CurrentWatcher(), nullptr);
    cells.SetText(at.Col, at.Row, texts[0] == cells.Text(at.Col, at.Row) ? texts[1] : texts[0]);
    cells.Resize(cells.Cols() + 1, cells.Rows() + 1);
    EXPECT_EQ(other.Cells.size(), 1u);
    EXPECT_EQ(other.Shapes, 0);
}

}  // namespace
