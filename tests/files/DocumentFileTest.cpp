// The machine's document as readers and writers see it: a file loaded into
// a document alone gives the machine the window's grids show after loading,
// with the same messages, and the document saves the same bytes; the
// compiled program and the state graph of the document are those of the table.
#include "FastEngine.h"
#include "FileTestSupport.h"
#include "MachineDocument.h"
#include "ProgramTable.h"
#include "StateGraph.h"
#include "DocumentMarks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A machine with what loading checks: a command to normalise, a text that
// is no command, a state beyond the table, a mark on a cell that loading
// empties, and a buffer.
std::string Awkward()
{
    TestMachine m;
    AddStateColumns(m.table, 2);
    m.table.SetCell(2, 1, "1 > 2");
    m.table.SetCell(3, 1, "junk");
    m.table.SetCell(4, 2, "0<9");
    m.table.SetCell(6, 2, " !0");
    ToggleMark(m.state, 4, 2);
    ToggleMark(m.state, 6, 2);
    m.Type(3, '1');
    m.Type(7, '0');
    m.state.Document.SetStartCell(5);
    m.task = "Условие\r\nвторая строка";
    m.buttons = {true, false, true, false};
    MachineFile file = m.Capture();
    file.Buffer.Symbols = {'1', '1'};
    file.Buffer.Positions = {0, 4};
    file.Buffer.Count = 2;
    // Cells as a hand-edited file may hold them.
    file.Cells[1] = "1 > 2";
    file.Cells[2] = "junk";
    return WriteMachineFile(file);
}

struct Fixture {
    const char* Name;
    std::string Bytes;
};

std::vector<Fixture> Fixtures()
{
    std::vector<Fixture> all{{"awkward", Awkward()}};
    for (const char* name : {"copy-ones-model", "increment-model", "parity-model", "unary-add-model"})
        all.push_back({name, ReadBytes(std::string(TM_EXAMPLES_DIR) + "/" + name + ".vx0")});
    return all;
}

TEST(DocumentFileTest, LoadingIntoTheDocumentIsLoadingThroughTheGrids)
{
    for (const Fixture& f : Fixtures()) {
        SCOPED_TRACE(f.Name);
        ASSERT_FALSE(f.Bytes.empty());
        TestMachine grids;
        ASSERT_TRUE(grids.Load(f.Bytes));

        const auto reading = ReadMachineFile(f.Bytes);
        ASSERT_TRUE(reading.File);
        MachineDocument document;
        RecordingSink sink;
        LoadMachineDocument(*reading.File, document, sink);

        EXPECT_EQ(sink.Ids(), grids.sink.Ids());
        EXPECT_EQ(WriteMachineFile(CaptureMachineFile(document)), grids.Save());
        EXPECT_FALSE(document.Changed());
        EXPECT_FALSE(document.CanUndo());

        // The compiled program and the graph read the document as the table reads.
        const Program fromDocument = CompileProgram(document);
        const Program fromTable = CompileProgram(grids.table, grids.state.StopMarks(), grids.state.Document.Alphabet());
        ASSERT_EQ(fromDocument.StateCount(), fromTable.StateCount());
        for (int32_t s = 0; s < fromTable.StateCount(); ++s)
            for (int32_t y = 0; y < 2; ++y) {
                ASSERT_EQ(fromDocument.StopMarkAt(s, y), fromTable.StopMarkAt(s, y));
                ASSERT_EQ(fromDocument.CommandAt(s, y).has_value(), fromTable.CommandAt(s, y).has_value());
                if (fromTable.CommandAt(s, y)) {
                    ASSERT_EQ(*fromDocument.CommandAt(s, y), *fromTable.CommandAt(s, y));
                }
            }
        EXPECT_EQ(BuildStateGraph(document), BuildStateGraph(grids.table, grids.state.StopMarks(), grids.state.Document.Alphabet()));

        Configuration a = StartConfiguration({}, document.StartCell());
        a.Tape = TapeOfDocument(document);
        Configuration b = StartConfiguration({}, grids.state.HeadCell());
        b.Tape = TapeOfGrid(grids.tape);
        RunOptions options;
        options.MaxSteps = 100000;
        const RunResult ra = RunMachine(fromDocument, a, options);
        const RunResult rb = RunMachine(fromTable, b, options);
        EXPECT_EQ(ra.Ending, rb.Ending);
        EXPECT_EQ(a, b);
    }
}

}  // namespace
