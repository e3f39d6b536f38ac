// A machine built, run and checked with no widget and no grid at all: the
// document made through its operations, the step engine running on it, the
// compiled engine and the checker reading it, all giving one tape.
#include "CaseRunner.h"
#include "FastEngine.h"
#include "MachineDocument.h"
#include "RecordingHost.h"
#include "StepEngine.h"
#include "Tape.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(DocumentRunTest, OneMachineForTheStepEngineTheCompiledEngineAndTheChecker)
{
    MachineDocument document;
    RecordingSink sink;
    // Unary increment: Q1 walks right over the ones and writes one more.
    document.SetCellText(1, 1, "1>1");
    document.SetCellText(1, 0, "1!0");
    document.CheckCell(1, 1, sink);
    document.CheckCell(1, 0, sink);
    for (int32_t c : {9, 10, 11})
        document.SetTapeSymbol(c, '1');
    document.Commit("ввод");
    ASSERT_TRUE(sink.shown.empty());
    const std::string input = document.Tape();

    // The compiled engine and the checker, before the run changes the tape.
    const Program program = CompileProgram(document);
    Configuration config = StartConfiguration({}, document.StartCell());
    config.Tape = TapeOfDocument(document);
    RunMachine(program, config);
    std::string checkerTape(input);
    for (char& c : checkerTape)
        c = c == '\0' ? ' ' : c;
    const RunOutcome checked =
        MakeCaseRunner(ProgramOfDocument(document))->Run({checkerTape, document.StartCell(), 1000, nullptr});

    // The step engine on the document alone.
    MachineState state(document);
    MeasureTape(document, state.MainTape);
    EXPECT_EQ(state.MainTape.First, 9);
    EXPECT_EQ(state.MainTape.Last, 11);
    state.SpeedLevel = 0;
    RecordingHost host;
    host.state = &state;
    StepEngine engine(state, host);
    document.OpenRun();
    engine.BeginRun();
    engine.RunSteps();
    ASSERT_FALSE(state.Running);

    std::string expected(config.Tape.begin(), config.Tape.end());
    EXPECT_EQ(document.Tape(), expected);
    EXPECT_EQ(document.Tape().substr(9, 4), "1111");
    std::string shown = document.Tape();
    std::replace(shown.begin(), shown.end(), '\0', ' ');
    EXPECT_EQ(shown, checked.Tape);
    EXPECT_EQ(state.MainTape.Last, 12) << "the extent follows the run's writes";
    EXPECT_EQ(checked.End, Ending::Halt);

    // Return gives the document back as it was: the run leaves no action.
    engine.ReturnTape();
    document.CloseRun("выполнение программы");
    EXPECT_EQ(document.Tape(), input);
    EXPECT_EQ(document.History().Count(), 1u);
    EXPECT_FALSE(document.HasPending());
}

}  // namespace
