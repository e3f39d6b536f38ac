#include "KnownMachines.h"
#include "RecordingHost.h"
#include "StepEngine.h"

#include "RecordedRun.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Id = RunCommand;

// What a user sees of the machine and what the next step will do.
struct Seen {
    std::string Tape;
    int32_t First, Last, Head, State, Row, NextState, NextHead;
    int64_t Steps;
    char Pending;
    int TableCol, TableRow;
    bool Running;
    std::string StepPanel;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Seen& s)
{
    return os << s.Tape << " [" << s.First << "," << s.Last << "] head " << s.Head << " state " << s.State << " row "
              << s.Row << " next " << s.NextState << "/" << s.NextHead << " '" << s.Pending << "' steps " << s.Steps
              << " at " << s.TableCol << "," << s.TableRow << (s.Running ? " open " : " closed ") << s.StepPanel;
}

class StepBackTest : public testing::Test {
protected:
    StepBackTest() { m.state.SpeedLevel = 0; }

    void BusyBeaver() { m.SetCommands(kBusyBeaver3); }
    void Step()
    {
        if (!m.state.Running)
            engine.BeginRun();
        m.host.At(Id::Pause) = false;
        m.state.BreakRequested = true;
        engine.RunSteps();
    }
    void Run()
    {
        if (!m.state.Running)
            engine.BeginRun();
        m.state.BreakRequested = false;
        engine.RunSteps();
    }
    Seen Now() const
    {
        return {m.TapeText(0, 30),         m.state.MainTape.First, m.state.MainTape.Last, m.state.HeadCell(),
                m.state.StateColumn,       m.state.SymbolRow,      m.state.NextStateColumn, m.state.NextHeadCell,
                m.state.StepCount,         engine.PendingSymbol(), m.table.Col(),           m.table.Row(),
                m.state.Running,           m.host.panels[2]};
    }
    bool StepBackOn() { return m.host.At(Id::StepBack); }
    size_t Done() const
    {
        size_t n = 0;
        for (auto id : m.host.sink.Ids())
            n += id == MessageId::ProgramDone;
        return n;
    }

    Machine m;
    StepEngine engine{m.state, m.host};
};

TEST_F(StepBackTest, EachStepBackShowsTheStepBeforeExactly)
{
    BusyBeaver();
    std::vector<Seen> seen;  // seen[k - 1] after step k
    Step();
    EXPECT_FALSE(StepBackOn()) << "nothing to undo at the first step";
    while (m.state.Running) {
        seen.push_back(Now());
        Step();
        if (m.state.Running) {
            EXPECT_TRUE(StepBackOn());
        }
    }
    ASSERT_EQ(seen.size(), 14u);  // 14 commands carried out; the 15th step finds none
    EXPECT_EQ(m.TapeText(0, 30), "........111111................");
    EXPECT_TRUE(StepBackOn()) << "a finished run can be stepped back";

    // From the closed run: the step before its last, open and suspended.
    for (size_t k = seen.size(); k >= 1; --k) {
        ASSERT_TRUE(StepBackOn()) << k;
        engine.StepBack();
        EXPECT_EQ(Now(), seen[k - 1]) << "back to step " << k;
    }
    EXPECT_FALSE(StepBackOn());
    EXPECT_FALSE(engine.CanStepBack());
    engine.StepBack();
    EXPECT_EQ(Now(), seen[0]);

    // Forward again step by step: the same road.
    for (size_t k = 1; k < seen.size(); ++k) {
        Step();
        EXPECT_EQ(Now(), seen[k]) << "step " << k + 1;
    }
}

TEST_F(StepBackTest, RunAfterSteppingBackEndsAsTheRunDid)
{
    BusyBeaver();
    Run();
    ASSERT_FALSE(m.state.Running);
    const std::string tape = m.TapeText(0, 30);
    const int32_t head = m.state.HeadCell();
    for (int back : {1, 2, 7, 14}) {
        SCOPED_TRACE(back);
        for (int i = 0; i < back; ++i)
            engine.StepBack();
        EXPECT_TRUE(m.state.Running);
        EXPECT_EQ(m.state.StepCount, 15 - back);
        const size_t done = Done();
        Run();
        EXPECT_FALSE(m.state.Running);
        EXPECT_EQ(m.TapeText(0, 30), tape);
        EXPECT_EQ(m.state.HeadCell(), head);
        EXPECT_EQ(Done(), done + 1);
    }
    // Return still brings back the tape from before the first start.
    engine.ReturnTape();
    EXPECT_EQ(m.TapeText(0, 30), std::string(30, '.'));
    EXPECT_EQ(m.state.HeadCell(), 9);
    EXPECT_FALSE(StepBackOn());
}

TEST_F(StepBackTest, AClosedRunReopensSuspendedWithTheControlsOfOne)
{
    BusyBeaver();
    m.host.At(Id::SaveTape) = true;
    Run();
    EXPECT_TRUE(m.host.At(Id::Return));
    EXPECT_TRUE(m.host.At(Id::SaveTape));
    engine.StepBack();
    EXPECT_TRUE(m.state.Running);
    EXPECT_EQ(m.host.phase, RunPhase::Suspended);
    EXPECT_EQ(m.host.panels[2], "шаг: 14");
    for (auto id : {Id::Run, Id::Step, Id::Stop, Id::StepBack})
        EXPECT_TRUE(m.host.At(id)) << RunCommandName(id);
    for (auto id : {Id::Pause, Id::Return, Id::NewMachine, Id::OpenMachine, Id::SaveMachine,
                    Id::SetStart, Id::SaveTape, Id::RestoreTape, Id::ShowBuffer, Id::ClearTape})
        EXPECT_FALSE(m.host.At(id)) << RunCommandName(id);
    // Closing it again gives the buffer buttons back.
    engine.FinishRun();
    EXPECT_TRUE(m.host.At(Id::SaveTape));
}

TEST_F(StepBackTest, TheWriteThatFoundTheTapesEndIsUndoneFirst)
{
    m.state.Document.SetStartCell(0);
    m.SetCommand(1, 1, "1<1");
    Step();
    const Seen first = Now();
    Step();  // writes "1" at cell 0, then the head would leave the tape
    EXPECT_FALSE(m.state.Running);
    EXPECT_EQ(m.TapeText(0, 1), "1");
    EXPECT_EQ(m.host.sink.Ids(), (std::vector{MessageId::TapeEnd, MessageId::ProgramDone}));
    ASSERT_TRUE(StepBackOn());
    engine.StepBack();
    EXPECT_EQ(Now(), first);
    EXPECT_FALSE(StepBackOn());
    Step();
    EXPECT_EQ(m.host.sink.Ids().size(), 4u);
    EXPECT_EQ(m.TapeText(0, 1), "1");
}

TEST_F(StepBackTest, AnEditWhileSuspendedCutsTheRecordThere)
{
    BusyBeaver();
    for (int i = 0; i < 6; ++i)
        Step();
    ASSERT_TRUE(StepBackOn());

    struct Edit {
        const char* name;
        std::function<void(Machine&)> apply;
    };
    const Edit edits[] = {
        {"tape", [](Machine& mm) { mm.WriteTape(40, "1"); }},
        {"table", [](Machine& mm) { mm.SetCommand(3, 2, "1<2"); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        const int64_t at = m.state.StepCount;
        edit.apply(m);
        EXPECT_FALSE(StepBackOn());
        EXPECT_FALSE(engine.CanStepBack());
        Step();
        Step();
        ASSERT_TRUE(StepBackOn());
        engine.StepBack();
        engine.StepBack();
        EXPECT_EQ(m.state.StepCount, at) << "no further back than the edit";
        EXPECT_FALSE(StepBackOn());
        Step();
    }
}

TEST_F(StepBackTest, AnEditAfterTheRunAndANewRunForgetIt)
{
    BusyBeaver();
    Run();
    ASSERT_TRUE(StepBackOn());
    m.WriteTape(40, "1");
    EXPECT_FALSE(StepBackOn());
    EXPECT_TRUE(engine.Record().IsEmpty());

    Run();
    ASSERT_TRUE(StepBackOn());
    engine.BeginRun();
    EXPECT_FALSE(StepBackOn());
    EXPECT_EQ(engine.Record().StepCount(), 0);
}

TEST_F(StepBackTest, GoingToARecordedStepForwardIsAStepThatWasMade)
{
    BusyBeaver();
    std::vector<Seen> seen;
    Step();
    while (m.state.Running) {
        seen.push_back(Now());
        Step();
    }
    const std::string endTape = m.TapeText(0, 30);
    const int32_t endHead = m.state.HeadCell();
    ASSERT_TRUE(engine.GoToStep(3));
    EXPECT_EQ(Now(), seen[2]);
    ASSERT_TRUE(engine.GoToStep(11));
    EXPECT_EQ(Now(), seen[10]);
    ASSERT_TRUE(engine.GoToStep(1));
    EXPECT_EQ(Now(), seen[0]);
    EXPECT_FALSE(engine.GoToStep(0));
    EXPECT_FALSE(engine.GoToStep(16));
    // The last step, where the run ended: the next step ends it again.
    ASSERT_TRUE(engine.GoToStep(15));
    EXPECT_EQ(Now().Tape, endTape);
    EXPECT_EQ(m.state.HeadCell(), endHead);
    EXPECT_EQ(m.state.StepCount, 15);
    const size_t done = Done();
    Step();
    EXPECT_FALSE(m.state.Running);
    EXPECT_EQ(Done(), done + 1);
}

TEST_F(StepBackTest, ARecordMadeByTheInstantRunIsSteppedBackThrough)
{
    BusyBeaver();
    Configuration config;
    config.Tape = TapeOfGrid(m.tape);
    const Program program = CompileProgram(m.table, m.state.StopMarks(), m.state.Document.Alphabet());
    std::vector<Seen> seen;
    for (int i = 0; i < 6; ++i) {
        Step();
        seen.push_back(Now());
    }
    // The same six steps made by the compiled engine into a record of its own.
    RunRecord made;
    RunOptions options;
    options.MaxSteps = 6;
    RunMachineRecorded(program, config, options, made);
    ASSERT_EQ(config.StepCount, 6);
    // Where the instant run hands its record over, the grids show its end already.
    engine.AdoptRecord(made);
    EXPECT_EQ(made.LastStep(), 6) << "the old record comes back";
    for (int k = 5; k >= 1; --k) {
        ASSERT_TRUE(StepBackOn()) << k;
        engine.StepBack();
        EXPECT_EQ(Now(), seen[static_cast<size_t>(k - 1)]) << "back to step " << k;
    }
}

}  // namespace

TEST_F(StepBackTest, AStepBackForgetsTheCommandItUndid)
{
    BusyBeaver();
    for (int i = 0; i < 3; ++i)
        Step();
    ASSERT_EQ(engine.TakenCell().Col, 3) << "step 3 carried out (Q2, 0)";
    engine.StepBack();
    EXPECT_EQ(engine.TakenCell().Col, -1) << "the undone command is not the one that led here";
    Step();
    EXPECT_EQ(engine.TakenCell().Col, 3) << "a step carries it out again";
    EXPECT_EQ(engine.TakenCell().Row, 1);
}

namespace {

// Step back over alphabets beyond "0" and "1": the record keeps every symbol
// of every step, the blank as an empty cell, and takes the machine back to
// exactly what each step showed.
struct AlphabetRow {
    const char* name;
    std::string symbols;
    std::string blank;

    friend void PrintTo(const AlphabetRow& r, std::ostream* os) { *os << r.name; }
};

class StepBackOverAlphabets : public testing::TestWithParam<AlphabetRow> {};

TEST_P(StepBackOverAlphabets, EachStepBackShowsTheStepBeforeExactly)
{
    const auto alphabet = TapeAlphabet::FromText(GetParam().symbols, GetParam().blank);
    ASSERT_TRUE(alphabet);
    Machine m;
    m.state.SpeedLevel = 0;
    StepEngine engine{m.state, m.host};
    m.state.Document.SetAlphabet(*alphabet);
    const int n = alphabet->Size();
    // Q1 writes the next symbol and goes right, Q2 another and goes left (or
    // writes the blank): to and fro over two cells through every symbol.
    for (int i = 0; i < n; ++i) {
        m.SetCommand(1, i + 1, CanonicalText(Command{alphabet->Code((i + 1) % n), '>', 2}, *alphabet));
        m.SetCommand(2, i + 1,
                     i % 4 == 3 ? std::string(" <1")
                                : CanonicalText(Command{alphabet->Code((i * 5 + 3) % n), '<', 1}, *alphabet));
    }
    auto step = [&] {
        if (!m.state.Running)
            engine.BeginRun();
        m.host.At(RunCommand::Pause) = false;
        m.state.BreakRequested = true;
        engine.RunSteps();
    };
    auto now = [&] {
        return std::string(m.state.HeadCell() == 9 ? "a" : "b") + m.tape.Cell(9, 1) + "|" + m.tape.Cell(10, 1) + "|" +
               std::to_string(m.state.StateColumn) + "|" + std::to_string(m.state.StepCount) + "|" +
               std::string(1, engine.PendingSymbol());
    };
    std::vector<std::string> seen;
    step();
    for (int k = 0; k < 3 * n + 5; ++k) {
        seen.push_back(now());
        step();
    }
    ASSERT_TRUE(m.state.Running);
    for (size_t k = seen.size(); k >= 1; --k) {
        ASSERT_TRUE(engine.CanStepBack()) << k;
        engine.StepBack();
        EXPECT_EQ(now(), seen[k - 1]) << "back to step " << k;
    }
    EXPECT_FALSE(engine.CanStepBack());
}

std::string ThirtySixSymbols()
{
    std::string s = "0123456789";
    for (char c = 'a'; c <= 'z'; ++c)
        s += c;
    return s;
}

INSTANTIATE_TEST_SUITE_P(Alphabets, StepBackOverAlphabets,
                         testing::Values(AlphabetRow{"LettersWithBlank", "ab_", "_"},
                                         AlphabetRow{"ThirtySix", ThirtySixSymbols(), ""},
                                         AlphabetRow{"CyrillicWithBlank", "абвгд□", "□"},
                                         AlphabetRow{"OneSymbol", "x", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Six bytes a step over a wide alphabet: the word and a lane of two bytes.
TEST(RunRecordOverAlphabets, AWideSymbolCostsTwoBytesAStep)
{
    RunRecord narrow, wide;
    RunRecord::TapeBytes tape{};
    narrow.Begin(tape, 9, 2, 1);
    wide.Begin(tape, 9, 2, 1);
    constexpr int kSteps = RunRecord::kChunkSteps;
    for (int i = 0; i < kSteps; ++i) {
        narrow.Append(9, 1, 2, 0, 2, 2);
        wide.Append(9, static_cast<uint8_t>(i % 37), static_cast<uint8_t>((i + 1) % 37), 0, 2, 2);
    }
    const double extra = static_cast<double>(wide.MemoryBytes() - narrow.MemoryBytes()) / kSteps;
    EXPECT_NEAR(extra, 2.0, 0.01);
    RunRecord::Reader reader(wide);
    ASSERT_TRUE(reader.Seek(1 + kSteps));
    EXPECT_EQ(reader.Tape()[9], static_cast<uint8_t>(kSteps % 37));
    wide.UndoLastIntoTail();
    EXPECT_EQ(wide.TailOldSymbol(), static_cast<uint8_t>((kSteps - 1) % 37));
}

}  // namespace
