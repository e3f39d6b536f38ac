// Whether two records hold the same machine, as the question about unsaved
// changes asks it.
#include "MachineFile.h"
#include "MachineFileBridge.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

MachineFile Sample()
{
    MachineFile file;
    file.TaskText = "task\r\n";
    file.CommentText = "notes";
    file.MainTape.Symbols = {'1', '0'};
    file.MainTape.Positions = {9, 10};
    file.MainTape.Count = 2;
    file.HeadCell = 9;
    file.StopMarks.Cols[0] = 2;
    file.StopMarks.Rows[0] = 1;
    file.StopMarks.Cols[1] = 3;
    file.StopMarks.Rows[1] = 2;
    file.StateCount = 2;
    file.Cells = {"1>1", "", "", "0<0"};
    return file;
}

TEST(SameMachineTest, EveryPartButTheBufferButtonsCounts)
{
    const MachineFile base = Sample();
    EXPECT_TRUE(SameMachine(base, Sample()));

    struct Case {
        const char* what;
        std::function<void(MachineFile&)> change;
        bool same;
    };
    const std::vector<Case> cases = {
        {"task", [](MachineFile& f) { f.TaskText = "task"; }, false},
        {"comments", [](MachineFile& f) { f.CommentText += " "; }, false},
        {"tape symbol", [](MachineFile& f) { f.MainTape.Symbols[1] = '1'; }, false},
        {"tape cell", [](MachineFile& f) { f.MainTape.Positions[1] = 11; }, false},
        {"buffer",
         [](MachineFile& f) {
             f.Buffer.Symbols = {'1'};
             f.Buffer.Positions = {0};
             f.Buffer.Count = 1;
         },
         false},
        {"start cell", [](MachineFile& f) { f.HeadCell = 10; }, false},
        {"a stop mark more", [](MachineFile& f) { f.StopMarks.Cols[5] = 1, f.StopMarks.Rows[5] = 1; }, false},
        {"a stop mark moved", [](MachineFile& f) { f.StopMarks.Rows[1] = 1; }, false},
        {"a state more",
         [](MachineFile& f) {
             f.StateCount = 3;
             f.Cells = {"1>1", "", "", "", "0<0", ""};
         },
         false},
        {"a command", [](MachineFile& f) { f.Cells[2] = "1!1"; }, false},
        // The same marked cells in other slots, as a mark taken off and put
        // back may land.
        {"marks in other slots",
         [](MachineFile& f) {
             f.StopMarks.FreeAll();
             f.StopMarks.Cols[7] = 3, f.StopMarks.Rows[7] = 2;
             f.StopMarks.Cols[8] = 2, f.StopMarks.Rows[8] = 1;
         },
         true},
        // A run turns the buffer buttons off and gives them back.
        {"buffer buttons", [](MachineFile& f) { f.TapeButtons = {true, true, true, true}; }, true},
    };
    for (const Case& c : cases) {
        MachineFile changed = Sample();
        c.change(changed);
        EXPECT_EQ(SameMachine(base, changed), c.same) << c.what;
        EXPECT_EQ(SameMachine(changed, base), c.same) << c.what;
    }
}

}  // namespace
