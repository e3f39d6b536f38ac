// The instant run's record against the step engine's: the same machine run
// both ways leaves the same record, step for step.
#include "KnownMachines.h"
#include "RecordedRun.h"
#include "RecordingHost.h"
#include "StepEngine.h"

#include "ProgramTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

struct Case {
    std::string name;
    std::vector<std::string> cells;  // "q,row=text"
    int head = 9;
    int64_t steps = 100000;          // at most, for machines that never end
    std::vector<int64_t> stretches;  // steps asked of each instant call; the rest at the end
    std::string tape;                // the tape's cells from cell 0 as they stand, " " among them

    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

void Fill(Machine& m, const Case& c)
{
    for (const auto& cell : c.cells) {
        const auto comma = cell.find(','), equals = cell.find('=');
        m.SetCommand(std::stoi(cell.substr(0, comma)), std::stoi(cell.substr(comma + 1, equals - comma - 1)),
                     cell.substr(equals + 1));
    }
    m.state.Document.SetStartCell(c.head);
}

void ExpectSameRecords(const RunRecord& a, const RunRecord& b)
{
    ASSERT_FALSE(a.IsEmpty());
    ASSERT_EQ(a.FirstStep(), b.FirstStep());
    ASSERT_EQ(a.LastStep(), b.LastStep());
    EXPECT_EQ(a.Position(), b.Position());
    EXPECT_EQ(a.HasTailWrite(), b.HasTailWrite());
    if (a.HasTailWrite()) {
        EXPECT_EQ(a.TailCell(), b.TailCell());
        EXPECT_EQ(a.TailOldSymbol(), b.TailOldSymbol());
    }
    EXPECT_EQ(a.MinCell(), b.MinCell());
    EXPECT_EQ(a.MaxCell(), b.MaxCell());
    RunRecord::Reader ra(a), rb(b);
    for (int64_t s = a.FirstStep(); s <= a.LastStep(); ++s) {
        ASSERT_TRUE(ra.Seek(s));
        ASSERT_TRUE(rb.Seek(s));
        ASSERT_EQ(ra.Head(), rb.Head()) << "step " << s;
        ASSERT_EQ(ra.State(), rb.State()) << "step " << s;
        ASSERT_TRUE(ra.Tape() == rb.Tape()) << "step " << s;
    }
}

class RecordedRunTest : public testing::TestWithParam<Case> {};

TEST_P(RecordedRunTest, RecordsWhatTheStepEngineRecords)
{
    const Case& c = GetParam();
    Machine m;
    m.state.SpeedLevel = 0;
    AddStateColumns(m.table, 2);
    Fill(m, c);
    for (size_t i = 0; i < c.tape.size(); ++i)
        m.tape.SetCell(static_cast<int32_t>(i), 1, std::string(1, c.tape[i]));
    Configuration config;
    config.Tape = TapeOfGrid(m.tape);
    config.Head = c.head;
    const Program program = CompileProgram(m.table, m.state.StopMarks(), m.state.Document.Alphabet());

    StepEngine engine(m.state, m.host);
    engine.BeginRun();
    engine.EnterLoop();
    for (int64_t i = 0; i < c.steps && engine.StepBeforeWait() && engine.StepAfterWait(); ++i) {
    }
    engine.LeaveLoop();

    RunRecord record;
    RunOptions options;
    options.DetectLoops = false;
    int64_t asked = 0;
    bool ended = false;
    for (int64_t stretch : c.stretches) {
        options.MaxSteps = stretch;
        asked += stretch;
        ended = EndsRun(RunMachineRecorded(program, config, options, record).Ending);
        if (ended)
            break;
    }
    options.MaxSteps = c.steps - asked;
    if (options.MaxSteps > 0 && !ended)
        RunMachineRecorded(program, config, options, record);
    ExpectSameRecords(engine.Record(), record);
}

std::vector<Case> Cases()
{
    std::vector<Case> cases = {
        {"busy_beaver", CommandTexts(kBusyBeaver3), 9, 100000, {}, ""},
        {"busy_beaver_in_stretches", CommandTexts(kBusyBeaver3), 9, 100000, {1, 1, 3, 2}, ""},
        {"off_the_left_end", {"1,1=1<1"}, 4, 100000, {}, ""},
        {"off_the_left_end_first_step_of_a_call", {"1,1=1<1"}, 4, 100000, {3, 1, 1}, ""},
        // Sweeps that grow by a cell each way until the tape's end: chunks of the record filled.
        {"growing_sweeps", {"1,1=1<2", "1,2=1>1", "2,1=1>1", "2,2=1<2"}, 500, 2000000, {70000}, ""},
        {"blank_writes_and_stays", {"1,1=1!2", "2,2= >1", "1,2=0<2", "2,1=1>1"}, 500, 3000, {7, 100}, ""},
        // Two cells flipped over several chunks, beside cells the run never
        // touches: each chunk's checkpoint holds them as they stand.
        {"untouched_cells_in_every_checkpoint",
         {"1,1=1>2", "1,2=1>2", "2,1=0<1", "2,2=0<1"}, 9, 1200000, {}, "1 0 x 1"},
    };
    // Random machines of four states, a fixed seed: long roads over many cells.
    std::mt19937 random(12345);
    const char* symbols[] = {"0", "1", " "};
    const char* moves[] = {"<", ">", "!"};
    for (int n = 0; n < 12; ++n) {
        Case c{"random_" + std::to_string(n), {}, 400, 70000 + n * 50, {static_cast<int64_t>(1 + n * 9)}, ""};
        for (int q = 1; q <= 4; ++q)
            for (int row = 1; row <= 2; ++row)
                if (random() % 10 != 0)
                    c.cells.push_back(std::to_string(q) + "," + std::to_string(row) + "=" + symbols[random() % 3] +
                                      moves[random() % 3] + std::to_string(random() % 5));
        cases.push_back(c);
    }
    return cases;
}

// A run longer than the record's cap in one call, and the same run in short
// calls: the steps both keep read the same.
TEST(RecordedRunCapTest, OneLongCallKeepsTheLastStepsAsShortCallsDo)
{
    // A binary counter over cells 1..40 with a "1" at 41 for its end: it never ends.
    Program program(3, "01");
    program.SetCommand(1, 1, {'0', '<', 1});
    program.SetCommand(1, 0, {'1', '>', 2});
    program.SetCommand(2, 0, {'0', '>', 2});
    program.SetCommand(2, 1, {'1', '<', 1});
    RunOptions options;
    options.DetectLoops = false;
    const int64_t total = RunRecord::kMaxSteps + 3 * RunRecord::kChunkSteps + 77;

    Configuration whole = StartConfiguration("1", 39, 40);
    RunRecord once;
    options.MaxSteps = total;
    RunMachineRecorded(program, whole, options, once);

    Configuration parts = StartConfiguration("1", 39, 40);
    RunRecord inParts;
    for (int64_t done = 0; done < total; done += options.MaxSteps) {
        options.MaxSteps = std::min<int64_t>(total - done, 3'000'001);
        RunMachineRecorded(program, parts, options, inParts);
    }
    ASSERT_EQ(whole, parts);
    ASSERT_EQ(once.LastStep(), total);
    ASSERT_EQ(inParts.LastStep(), total);
    EXPECT_GE(once.StepCount(), 10'000'000);
    EXPECT_GE(inParts.StepCount(), 10'000'000);
    EXPECT_EQ(once.Head(), whole.Head);
    EXPECT_EQ(once.State(), whole.State + 1);

    RunRecord::Reader a(once), b(inParts);
    const int64_t from = std::max(once.FirstStep(), inParts.FirstStep());
    for (int64_t step = from; step <= total; step += step < from + 3000 || step > total - 3000 ? 1 : 4099) {
        ASSERT_TRUE(a.Seek(step));
        ASSERT_TRUE(b.Seek(step));
        ASSERT_EQ(a.Head(), b.Head()) << step;
        ASSERT_EQ(a.State(), b.State()) << step;
        ASSERT_TRUE(a.Tape() == b.Tape()) << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Machines, RecordedRunTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// Over every alphabet the instant run records what the step engine records:
// random machines of four states over each, from a tape of its symbols.
struct AlphabetCase {
    const char* name;
    std::string symbols;
    std::string blank;

    friend void PrintTo(const AlphabetCase& c, std::ostream* os) { *os << c.name; }
};

std::string ManySymbols(int n)
{
    // Greek capitals and on: n characters of two bytes each.
    std::string s;
    for (int i = 0; i < n; ++i) {
        const char32_t cp = 0x391 + static_cast<char32_t>(i);
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

class RecordedOverAlphabets : public testing::TestWithParam<AlphabetCase> {};

TEST_P(RecordedOverAlphabets, RecordsWhatTheStepEngineRecords)
{
    const AlphabetCase& c = GetParam();
    const auto alphabet = TapeAlphabet::FromText(c.symbols, c.blank);
    ASSERT_TRUE(alphabet);
    std::mt19937 random(777);
    const char* moves[] = {"<", ">", "!"};
    int64_t steps = 0;
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE("machine " + std::to_string(n));
        Machine m;
        m.state.SpeedLevel = 0;
        MachineDocument& d = m.state.Document;
        d.SetAlphabet(*alphabet);
        d.SetStateCount(5);
        const auto symbol = [&] { return static_cast<int32_t>(random() % static_cast<unsigned>(alphabet->Size())); };
        for (int32_t q = 1; q <= 4; ++q)
            for (int32_t y = 0; y < alphabet->Size(); ++y)
                // Few cells without a command, so that the roads are long.
                if (random() % (16 * static_cast<unsigned>(alphabet->Size())) != 0) {
                    // Now and then a move-only command, which writes the blank.
                    const std::string written = random() % 6 == 0 ? std::string(" ") : alphabet->Text(symbol());
                    d.SetCellText(q, y, written + moves[random() % 3] + std::to_string(1 + random() % 4));
                    ASSERT_TRUE(d.CommandAt(q, y)) << d.Cell(q, y).Text;
                }
        for (int32_t cell = 390; cell < 410; ++cell)
            d.SetTapeSymbol(cell, alphabet->Code(symbol()));
        d.SetStartCell(400);
        Configuration config;
        config.Tape = TapeOfDocument(d);
        config.Head = 400;
        const Program program = CompileProgram(d);

        StepEngine engine(m.state, m.host);
        engine.BeginRun();
        engine.EnterLoop();
        for (int i = 0; i < 30000 && engine.StepBeforeWait() && engine.StepAfterWait(); ++i) {
        }
        engine.LeaveLoop();

        // The step engine lends the instant run its record, the alphabet named.
        RunRecord record;
        record.Alphabet = d.Alphabet();
        RunOptions options;
        options.DetectLoops = false;
        options.MaxSteps = 1 + n * 7;
        if (!EndsRun(RunMachineRecorded(program, config, options, record).Ending)) {
            options.MaxSteps = 30000 - options.MaxSteps;
            RunMachineRecorded(program, config, options, record);
        }
        ExpectSameRecords(engine.Record(), record);
        steps += record.StepCount();
    }
    // Long roads among them: the machines are no short cuts.
    EXPECT_GT(steps, 10000);
}

INSTANTIATE_TEST_SUITE_P(
    Alphabets, RecordedOverAlphabets,
    testing::Values(AlphabetCase{"LettersWithoutBlank", "a b", ""}, AlphabetCase{"LetterAndBlank", "a _", "_"},
                    AlphabetCase{"BlankFirst", "_ 1", "_"}, AlphabetCase{"OneSymbol", "x", ""},
                    AlphabetCase{"ThreeLettersAndBlank", "a b c _", "_"},
                    AlphabetCase{"CyrillicWithBlank", "а б □", "□"},
                    AlphabetCase{"AHundredSymbols", ManySymbols(100), ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A record that names no alphabet of the program's holds no steps of it.
TEST(RecordedOverAlphabetsTest, ARecordOfAnotherAlphabetIsCleared)
{
    const auto alphabet = TapeAlphabet::FromText("a b", "");
    Program program(2, alphabet->Codes());
    program.SetCommand(1, 0, {'b', '>', 1});
    Configuration config = StartConfiguration("ab", 9, 9);
    RunRecord record;  // of "0", "1"
    RunOptions options;
    const RunResult result = RunMachineRecorded(program, config, options, record);
    EXPECT_GT(result.Steps, 0);
    EXPECT_TRUE(record.IsEmpty());
}

}  // namespace
