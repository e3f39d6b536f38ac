#include "RunBytes.h"

#include "FastEngine.h"
#include "RecordedRun.h"
#include "ResumableRun.h"
#include "RunRecord.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

Program ProgramOf(int32_t states, const std::string& alphabet, const std::vector<std::string>& cells,
                  int32_t blank = -1)
{
    Program program(states, alphabet, blank);
    for (const auto& cell : cells) {
        const auto comma = cell.find(','), equals = cell.find('=');
        program.SetCommand(std::stoi(cell.substr(0, comma)), std::stoi(cell.substr(comma + 1, equals - comma - 1)),
                           *ParseCommand(cell.substr(equals + 1), alphabet));
    }
    return program;
}

// The wrapping counter of 18 bits: a loop of 1,048,574 steps.
Program Counter() { return ProgramOf(3, "01#", {"1,0=1>2", "1,1=0<1", "1,2=#>2", "2,0=0>2", "2,1=1>2", "2,2=#<1"}); }
Configuration CounterStart() { return StartConfiguration("#" + std::string(18, '0') + "#", 23, 5); }

// Sweeps over a widening stretch of ones until the tape's end.
Program Sweeper() { return ProgramOf(3, "01", {"1,0=1<2", "1,1=1>1", "2,0=1>1", "2,1=1<2"}); }

void ExpectSameProgram(const Program& a, const Program& b)
{
    ASSERT_EQ(a.StateCount(), b.StateCount());
    ASSERT_EQ(a.Alphabet(), b.Alphabet());
    ASSERT_EQ(a.Blank(), b.Blank());
    for (int32_t s = 0; s < a.StateCount(); ++s)
        for (int32_t k = 0; k < static_cast<int32_t>(a.Alphabet().size()); ++k) {
            EXPECT_EQ(a.CommandAt(s, k), b.CommandAt(s, k)) << s << "," << k;
            EXPECT_EQ(a.StopMarkAt(s, k), b.StopMarkAt(s, k)) << s << "," << k;
        }
}

TEST(RunBytesTest, AProgramComesBackWhole)
{
    Program withMarks = ProgramOf(5, "ab_x", {"0,0=b>1", "1,3=_<4", "4,1=a!0", "2,2=x>9"}, 2);
    withMarks.SetStopMark(1, 3);
    withMarks.SetStopMark(3, 0);
    for (const Program& program : {withMarks, Counter(), Program(0, "01"), Program(100'000, "01")}) {
        const auto back = ProgramFromBytes(ProgramBytes(program));
        ASSERT_TRUE(back);
        ExpectSameProgram(*back, program);
    }
}

TEST(RunBytesTest, AConfigurationComesBackWhole)
{
    Configuration config = StartConfiguration("01 1#x", 40, 37);
    Configuration pending = config;
    pending.Pending = Command{'1', '<', 3};
    pending.StepCount = 12'345'678'901;
    pending.CellState = 2;
    pending.CellSymbol = 1;
    pending.State = 7;
    for (const Configuration& c : {config, pending}) {
        const auto back = ConfigurationFromBytes(ConfigurationBytes(c));
        ASSERT_TRUE(back);
        EXPECT_TRUE(*back == c);
    }
}

struct End {
    RunEnding Ending;
    int64_t LoopStart, LoopPeriod;
    Configuration Config;
};

End Uncut(const Program& program, Configuration config)
{
    const RunResult r = RunMachine(program, config);
    return {r.Ending, r.LoopStart, r.LoopPeriod, config};
}

// The run handed over as bytes between slices, as a worker that keeps
// nothing between two messages would: the program, the run and the record
// read back each time. It ends as the run that was never handed over.
TEST(RunBytesTest, ARunHandedOverBetweenSlicesEndsAsTheUncutRun)
{
    struct Case {
        Program program;
        Configuration start;
        int64_t slice;
    };
    for (const Case& c : {Case{Counter(), CounterStart(), 150'000}, Case{Sweeper(), StartConfiguration("", 500), 40'000}}) {
        const End whole = Uncut(c.program, c.start);
        RunRecord wholeRecord;
        wholeRecord.Alphabet = TapeAlphabet::OfBytes(c.program.Alphabet());
        {
            Configuration config = c.start;
            RunMachineRecorded(c.program, config, {}, wholeRecord);
        }

        const std::vector<uint8_t> programBytes = ProgramBytes(c.program);
        std::vector<uint8_t> state, recordBytes;
        {
            RunRecord record;
            record.Alphabet = wholeRecord.Alphabet;
            ResumableRun first(c.program, c.start, {}, &record);
            first.RunFor(c.slice);
            state = RunStateBytes(first);
            recordBytes = RecordBytes(record);
        }
        RunResult r;
        int handovers = 0;
        do {
            const auto program = ProgramFromBytes(programBytes);
            ASSERT_TRUE(program);
            RunRecord record;
            record.Alphabet = wholeRecord.Alphabet;
            ASSERT_TRUE(RecordFromBytes(recordBytes, record));
            const auto run = RunFromBytes(state, *program, &record);
            ASSERT_TRUE(run);
            r = run->RunFor(c.slice);
            state = RunStateBytes(*run);
            recordBytes = RecordBytes(record);
            ++handovers;
            if (r.Ending != RunEnding::Running) {
                EXPECT_TRUE(run->Config() == whole.Config);
            }
        } while (r.Ending == RunEnding::Running);
        EXPECT_GT(handovers, 5);
        EXPECT_EQ(r.Ending, whole.Ending);
        EXPECT_EQ(r.LoopStart, whole.LoopStart);
        EXPECT_EQ(r.LoopPeriod, whole.LoopPeriod);
        // The record came through every hand-over whole.
        RunRecord record;
        record.Alphabet = wholeRecord.Alphabet;
        ASSERT_TRUE(RecordFromBytes(recordBytes, record));
        EXPECT_EQ(RecordBytes(record), RecordBytes(wholeRecord));
    }
}

// A record read back is the record: every step, the cursor stepped back,
// the write that met the tape's end, and over a wider alphabet.
TEST(RunBytesTest, ARecordComesBackWhole)
{
    const Program wide = ProgramOf(3, "01#", {"1,0=1<2", "1,1=1>1", "2,0=#>1", "2,1=1<2", "1,2=1>1", "2,2=#<2"});
    for (const Program& program : {Sweeper(), wide}) {
        RunRecord record;
        record.Alphabet = TapeAlphabet::OfBytes(program.Alphabet());
        Configuration config = StartConfiguration("", 990);
        ASSERT_EQ(RunMachineRecorded(program, config, {}, record).Ending, RunEnding::TapeEnd);
        ASSERT_TRUE(record.HasTailWrite());
        for (const bool steppedBack : {false, true}) {
            if (steppedBack)
                record.SetPosition(record.LastStep() - 100);
            RunRecord back;
            back.Alphabet = record.Alphabet;
            ASSERT_TRUE(RecordFromBytes(RecordBytes(record), back));
            EXPECT_EQ(back.FirstStep(), record.FirstStep());
            EXPECT_EQ(back.LastStep(), record.LastStep());
            EXPECT_EQ(back.Position(), record.Position());
            EXPECT_EQ(back.HasTailWrite(), record.HasTailWrite());
            EXPECT_EQ(back.Tape(), record.Tape());
            EXPECT_EQ(back.Head(), record.Head());
            EXPECT_EQ(back.State(), record.State());
            RunRecord::Reader a(back), b(record);
            for (int64_t step = record.FirstStep(); step <= record.LastStep(); step += 97) {
                ASSERT_TRUE(a.Seek(step));
                ASSERT_TRUE(b.Seek(step));
                ASSERT_EQ(a.Tape(), b.Tape()) << step;
                ASSERT_EQ(a.Head(), b.Head()) << step;
                ASSERT_EQ(a.State(), b.State()) << step;
            }
        }
        // Over another alphabet the codes would mean other symbols.
        RunRecord other;
        other.Alphabet = TapeAlphabet::OfBytes("ab");
        EXPECT_FALSE(RecordFromBytes(RecordBytes(record), other));
        EXPECT_TRUE(other.IsEmpty());
    }
}

// Bytes cut short, with a byte too many, changed at random, or of another
// kind are refused or read as something a run can go on with; a run read
// from them runs its slice without harm.
TEST(RunBytesTest, DamagedBytesAreRefused)
{
    const Program program = Counter();
    RunRecord record;
    record.Alphabet = TapeAlphabet::OfBytes(program.Alphabet());
    // In the middle of the walk to the loop's start, with an origin.
    const Configuration origin = CounterStart();
    Configuration start = origin;
    RunMachine(program, start, {.MaxSteps = 1000});
    ResumableRun run(program, start, {.LoopOrigin = &origin}, &record);
    // A slice that makes no step walks.
    RunResult r;
    do
        r = run.RunFor(100'000);
    while (r.Ending == RunEnding::Running && r.Steps > 0);
    ASSERT_EQ(r.Ending, RunEnding::Running);
    const std::vector<uint8_t> state = RunStateBytes(run);
    const std::vector<uint8_t> programBytes = ProgramBytes(program);
    const std::vector<uint8_t> configBytes = ConfigurationBytes(run.Config());
    RunRecord small;
    small.Alphabet = record.Alphabet;
    {
        Configuration c = StartConfiguration("", 990);
        RunMachineRecorded(Sweeper(), c, {}, small);
    }
    const std::vector<uint8_t> recordBytes = RecordBytes(small);

    // Read whatever the bytes give, and run it a little where a run comes.
    const auto read = [&](const std::vector<uint8_t>& bytes, int which) {
        switch (which) {
        case 0: return ProgramFromBytes(bytes).has_value();
        case 1: return ConfigurationFromBytes(bytes).has_value();
        case 2: {
            RunRecord into;
            into.Alphabet = record.Alphabet;
            const auto back = RunFromBytes(bytes, program, &into);
            if (back) {
                try {
                    back->RunFor(5000);
                } catch (const std::logic_error&) {
                    // A walk that finds its stretch changed says so.
                }
            }
            return back != nullptr;
        }
        default: {
            RunRecord into;
            into.Alphabet = small.Alphabet;
            const bool ok = RecordFromBytes(bytes, into);
            if (ok && !into.IsEmpty()) {
                into.SetPosition(into.FirstStep());
                into.SetPosition(into.LastStep());
            }
            return ok;
        }
        }
    };
    const std::vector<uint8_t>* all[] = {&programBytes, &configBytes, &state, &recordBytes};
    std::mt19937_64 random(99);
    for (int which = 0; which < 4; ++which) {
        const std::vector<uint8_t>& good = *all[which];
        ASSERT_TRUE(read(good, which)) << which;
        // Cut anywhere.
        const size_t stride = std::max<size_t>(1, good.size() / 3000);
        for (size_t n = 0; n < good.size(); n += stride) {
            const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
            EXPECT_FALSE(read(cut, which)) << which << " cut at " << n;
        }
        std::vector<uint8_t> longer = good;
        longer.push_back(0);
        EXPECT_FALSE(read(longer, which)) << which;
        // Of another kind.
        EXPECT_FALSE(read(*all[(which + 1) % 4], which)) << which;
        // A later version.
        std::vector<uint8_t> later = good;
        later[4] = 2;
        EXPECT_FALSE(read(later, which)) << which;
        // Changed bytes: refused or read, never a fault (the sanitizers watch).
        std::uniform_int_distribution<size_t> at(0, good.size() - 1);
        for (int i = 0; i < 400; ++i) {
            std::vector<uint8_t> changed = good;
            for (int k = 0; k < 1 + i % 3; ++k)
                changed[at(random)] ^= static_cast<uint8_t>(1 + random() % 255);
            read(changed, which);
        }
    }
    // A head off the tape is refused, not left to the run.
    std::vector<uint8_t> offTape = configBytes;
    const size_t head = 7 + kTapeLength;
    offTape[head] = 0xe7;
    offTape[head + 1] = 0x03;  // cell 999
    EXPECT_FALSE(ConfigurationFromBytes(offTape));
}

}  // namespace
