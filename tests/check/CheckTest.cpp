#include "Check.h"
#include "ClassReport.h"
#include "ForeignMachine.h"
#include "InputFile.h"
#include "MachineDocument.h"
#include "MachineFile.h"
#include "MachineFileBridge.h"
#include "MachineLoad.h"
#include "ProgramValues.h"
#include "RecordingSink.h"
#include "Report.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

namespace {

// A program from (state, symbol row) commands: cells[row][state].
CheckProgram Program(int states, std::vector<std::pair<std::pair<int, int>, std::string>> commands)
{
    CheckProgram p;
    p.StateCount = states;
    p.Cells.assign(static_cast<size_t>(2 * states), std::string());
    for (auto& [at, text] : commands)
        p.Cells[static_cast<size_t>((at.second - 1) * states + at.first)] = text;
    return p;
}

// The increment of the help: Q1 turns 1 into 0 going left and the first 0 into 1.
CheckProgram Increment() { return Program(2, {{{1, 1}, "1!0"}, {{1, 2}, "0<1"}}); }

RunRequest Request(const std::string& symbols, int32_t at, int32_t start, int64_t limit = 1000)
{
    RunRequest r{EmptyTape(), start, limit};
    r.Tape.replace(static_cast<size_t>(at), symbols.size(), symbols);
    return r;
}

class CheckTest : public ::testing::Test {};

// The window's counting: the first step applies nothing; the visit of the
// cell without a command counts; the step that meets the tape's end does not.
TEST_F(CheckTest, RunsCountStepsAsTheWindowDoes)
{
    struct Row {
        const char* what;
        CheckProgram program;
        RunRequest request;
        Ending end;
        int64_t steps;
        int32_t head;
        std::string tape;  // cells 1..12
    };
    const Row table[] = {
        {"help's example 1011", Increment(), Request("1011", 6, 9), Ending::Halt, 4, 7, "______1100__"},
        {"carry into an empty cell", Increment(), Request("111", 7, 9), Ending::Halt, 5, 6, "______1000__"},
        {"carry off the tape's start", Increment(), Request("11", 0, 1), Ending::TapeEnd, 2, 0, "00__________"},
        {"an empty table ends at step 1", Program(4, {}), Request("1", 9, 9), Ending::Halt, 1, 9, "_________1__"},
        {"no Q1 column ends at step 1", Program(1, {{{0, 1}, "1>0"}}), Request("", 0, 9), Ending::Halt, 1, 9,
         "____________"},
        {"a blank symbol empties the cell", Program(2, {{{1, 2}, " >0"}}), Request("11", 9, 9), Ending::Halt, 2, 10,
         "__________1_"},
        {"the step limit", Program(2, {{{1, 1}, "1>1"}}), Request("", 0, 0, 5), Ending::StepLimit, 5, 4,
         "1111________"},
    };
    for (const Row& row : table) {
        auto runner = MakeCaseRunner(row.program);
        const RunOutcome out = runner->Run(row.request);
        EXPECT_EQ(out.End, row.end) << row.what;
        EXPECT_EQ(out.Steps, row.steps) << row.what;
        EXPECT_EQ(out.Head, row.head) << row.what;
        std::string cells = out.Tape.substr(0, 12);
        std::replace(cells.begin(), cells.end(), ' ', '_');
        EXPECT_EQ(cells, row.tape) << row.what;
    }
}

// The checker's runner on the compiled engine against the window's step
// engine: every case of the examples on their models and on a class of
// wrong machines, and step limits around a run's last step.
TEST_F(CheckTest, TheCompiledRunnerRunsAsTheStepEngine)
{
    std::vector<std::pair<std::string, CheckProgram>> machines;
    for (const char* name : {"increment", "copy-ones", "parity", "unary-add"})
        machines.emplace_back(name, *LoadProgramFile(std::string(TM_EXAMPLES_DIR) + "/" + name + "-model.vx0"));
    machines.emplace_back("no carry", Program(2, {{{1, 1}, "1!0"}, {{1, 2}, "1!0"}}));
    machines.emplace_back("runs left", Program(2, {{{1, 1}, "0<1"}, {{1, 2}, " <1"}}));
    machines.emplace_back("names a missing state", Program(2, {{{1, 1}, "1>5"}, {{1, 2}, "0>1"}}));

    int compared = 0;
    for (const char* exercise : {"increment", "copy-ones", "parity", "unary-add"}) {
        const auto reading = LoadExercise(std::string(TM_EXAMPLES_DIR) + "/" + exercise + ".toml");
        ASSERT_TRUE(reading.Exercise) << reading.Error.ToString();
        for (const auto& [name, program] : machines) {
            auto fast = MakeCaseRunner(program);
            auto slow = MakeStepEngineRunner(program);
            for (const ExerciseCase& c : reading.Exercise->Cases) {
                for (int64_t limit : {c.StepLimit, int64_t{1}, int64_t{3}, int64_t{4}, int64_t{5}}) {
                    RunRequest request = RequestOf(c);
                    request.StepLimit = limit;
                    const RunOutcome a = fast->Run(request);
                    const RunOutcome b = slow->Run(request);
                    const std::string what = std::string(exercise) + " / " + name + " / " + c.Name + " / limit " +
                                             std::to_string(limit);
                    EXPECT_EQ(a.End, b.End) << what;
                    EXPECT_EQ(a.Steps, b.Steps) << what;
                    EXPECT_EQ(a.Head, b.Head) << what;
                    EXPECT_EQ(a.State, b.State) << what;
                    EXPECT_EQ(a.Tape, b.Tape) << what;
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(compared, 5000);
}

// The examples over other alphabets: their models and the usual mistakes,
// every case on both engines alike, and each machine judged as it should be.
TEST_F(CheckTest, ExamplesOverOtherAlphabetsRunAlikeOnBothEngines)
{
    const std::string examples = TM_EXAMPLES_DIR;
    const std::string work = std::string(TM_CHECK_CASES_DIR) + "/alphabet-class/work/";
    struct Row {
        const char* exercise;
        std::vector<std::pair<std::string, bool>> machines;  // the file, whether it passes
    };
    const std::vector<Row> rows{
        {"replace-ab",
         {{examples + "/replace-ab-model.vx0", true},
          {work + "replace-stops-at-b.vx0", false},
          {work + "replace-swaps.vx0", false}}},
        {"palindrome",
         {{examples + "/palindrome-model.vx0", true},
          {work + "palindrome-ends-only.vx0", false},
          {work + "palindrome-keeps-letters.vx0", false}}},
        {"decimal-increment",
         {{examples + "/decimal-increment-model.vx0", true},
          {work + "decimal-no-carry.vx0", false},
          {work + "decimal-no-new-digit.vx0", false}}},
    };
    for (const Row& row : rows) {
        const auto reading = LoadExercise(examples + "/" + row.exercise + ".toml");
        ASSERT_TRUE(reading.Exercise) << reading.Error.ToString();
        EXPECT_FALSE(reading.Exercise->Alphabet.IsDefault()) << row.exercise;
        for (const auto& [file, passes] : row.machines) {
            const auto program = LoadProgramFile(file);
            ASSERT_TRUE(program) << file;
            EXPECT_EQ(program->Alphabet, reading.Exercise->Alphabet) << file;
            auto fast = MakeCaseRunner(*program);
            auto slow = MakeStepEngineRunner(*program);
            for (const ExerciseCase& c : reading.Exercise->Cases) {
                const RunOutcome a = fast->Run(RequestOf(c));
                const RunOutcome b = slow->Run(RequestOf(c));
                const std::string what = file + " / " + c.Name;
                EXPECT_EQ(a.End, b.End) << what;
                EXPECT_EQ(a.Steps, b.Steps) << what;
                EXPECT_EQ(a.Head, b.Head) << what;
                EXPECT_EQ(a.Tape, b.Tape) << what;
            }
            EXPECT_EQ(CheckProgramCases(*reading.Exercise, *program, file).AllPassed(), passes) << file;
        }
        // A machine over "0" and "1" is told apart, and checks nothing.
        const MachineResult other = CheckProgramCases(*reading.Exercise, *LoadProgramFile(examples + "/increment-model.vx0"), "other");
        EXPECT_TRUE(other.Damaged);
        EXPECT_EQ(other.ProblemKind, MachineProblem::AlphabetDiffers);
        EXPECT_NE(other.Problem.find("«0 1»"), std::string::npos) << other.Problem;
        EXPECT_TRUE(other.Cases.empty());
    }
}

TEST_F(CheckTest, ALoopIsProvedWithItsStartAndPeriod)
{
    // Back and forth between cells 10 and 11 for ever.
    auto runner = MakeCaseRunner(Program(3, {{{1, 1}, "0>2"}, {{2, 1}, "0<1"}}));
    const RunOutcome out = runner->Run(Request("", 0, 9, 1000000));
    EXPECT_EQ(out.End, Ending::Loop);
    EXPECT_EQ(out.LoopPeriod, 2);
    EXPECT_LE(out.LoopStart, 3);
    EXPECT_LT(out.Steps, 100);
}

TEST_F(CheckTest, ARunnerStartsEachRunAfresh)
{
    auto runner = MakeCaseRunner(Increment());
    const RunOutcome first = runner->Run(Request("1011", 6, 9));
    const RunOutcome again = runner->Run(Request("1011", 6, 9));
    EXPECT_EQ(again.Tape, first.Tape);
    EXPECT_EQ(again.Steps, first.Steps);
    const RunOutcome empty = runner->Run(Request("", 0, 9));
    EXPECT_EQ(empty.Tape.find_first_not_of(' '), 9u);  // only the 1 written into the empty cell
    EXPECT_EQ(empty.Steps, 2);
}

ExerciseCase Case(std::string expect, std::optional<int32_t> at = std::nullopt)
{
    ExerciseCase c;
    c.ExpectTape = std::move(expect);
    c.ExpectAt = at;
    return c;
}

std::string TapeWith(const std::string& symbols, int32_t at)
{
    std::string t = EmptyTape();
    t.replace(static_cast<size_t>(at), symbols.size(), symbols);
    return t;
}

TEST_F(CheckTest, ComparesTapesAnywhereInPlaceAndWithEmptyAsZero)
{
    struct Row {
        const char* what;
        ExerciseCase c;
        std::string actual;
        bool emptyIsZero;
        bool equal;
        std::vector<int32_t> differ;
    };
    const Row table[] = {
        {"anywhere: same symbols elsewhere", Case("1100"), TapeWith("1100", 40), false, true, {}},
        {"anywhere: blanks around the expectation", Case(" 11 "), TapeWith("11", 3), false, true, {}},
        {"anywhere: one cell differs", Case("1100"), TapeWith("1101", 40), false, false, {3}},
        {"anywhere: longer result", Case("11"), TapeWith("111", 40), false, false, {2}},
        {"anywhere: empty is not 0", Case("0110"), TapeWith("11", 5), false, false, {0, 2, 3}},
        {"anywhere: empty as 0 within", Case("1001"), TapeWith("1 01", 5), true, true, {}},
        {"anywhere: empty as 0 within, written or not", Case("1 01"), TapeWith("1001", 5), true, true, {}},
        // Only empty cells bound the written part: zeros at the ends of
        // the expectation are to be written ("1 + 1 = 10").
        {"anywhere: a zero at the end is no empty cell", Case("10"), TapeWith("1", 5), true, false, {1}},
        {"anywhere: zeros at both ends", Case("0110"), TapeWith("11", 5), true, false, {0, 2, 3}},
        {"anywhere: zeros written beyond", Case("11"), TapeWith("1100", 5), true, false, {2, 3}},
        {"anywhere: zeros at the ends as written", Case("0110"), TapeWith("0110", 5), true, true, {}},
        {"in place: right cells", Case("11", 5), TapeWith("11", 5), false, true, {}},
        {"in place: shifted by one", Case("11", 5), TapeWith("11", 6), false, false, {0, 2}},
        {"in place: a symbol outside counts", Case("1", 5), TapeWith("1", 5).replace(300, 1, "0"), false, false,
         {295}},
        {"in place: empty as 0 outside", Case("1", 5), TapeWith("1", 5).replace(300, 1, "0"), true, true, {}},
        {"empty expected, empty tape", Case(""), EmptyTape(), false, true, {}},
    };
    for (const Row& row : table) {
        const TapeComparison t = CompareTape(row.c, row.actual, row.emptyIsZero);
        EXPECT_EQ(t.Equal, row.equal) << row.what;
        EXPECT_EQ(t.Differ, row.differ) << row.what;
        for (int32_t i : t.Differ)
            EXPECT_NE(t.Expected[static_cast<size_t>(i)], t.Actual[static_cast<size_t>(i)]) << row.what;
    }
}

// To and fro over two cells; the same a cell further on; over three cells.
CheckProgram TwoCells() { return Program(3, {{{1, 1}, "0>2"}, {{1, 2}, "1>2"}, {{2, 1}, "0<1"}, {{2, 2}, "1<1"}}); }
CheckProgram TwoCellsLater()
{
    return Program(4, {{{1, 1}, "0>3"}, {{1, 2}, "1>3"}, {{3, 1}, "0>2"}, {{3, 2}, "1>2"}, {{2, 1}, "0<3"}, {{2, 2}, "1<3"}});
}
CheckProgram ThreeCells()
{
    return Program(5, {{{1, 1}, "0>2"}, {{1, 2}, "1>2"}, {{2, 1}, "0>3"}, {{2, 2}, "1>3"}, {{3, 1}, "0<4"}, {{3, 2}, "1<4"},
                       {{4, 1}, "0<1"}, {{4, 2}, "1<1"}});
}

// Where the reference loops, a case asks for a loop (and its period where
// the rule says so), not for the tape and head at the step the loop was
// proved, which another machine looping the same way reaches elsewhere.
TEST_F(CheckTest, AReferenceThatLoopsAsksForTheLoopNotWhereItWasSeen)
{
    for (const bool period : {false, true}) {
        SCOPED_TRACE(period ? "compare_period" : "no period");
        auto reading = ReadExercise(std::string("title = \"x\"\n[[generate]]\nreference = \"r.vx0\"\nmax_length = 2\n"
                                                "compare_head = true\n") +
                                        (period ? "compare_period = true\n" : ""),
                                    "ex.toml");
        ASSERT_TRUE(reading.Exercise) << reading.Error.ToString();
        ASSERT_FALSE(GenerateCases(*reading.Exercise, ".", "ex.toml", [](const auto&) { return TwoCells(); }));
        const Exercise& ex = *reading.Exercise;
        ASSERT_EQ(ex.Cases.size(), 7u);
        for (const ExerciseCase& c : ex.Cases) {
            EXPECT_EQ(c.ExpectEnding, Ending::Loop);
            EXPECT_FALSE(c.ExpectTape);
            EXPECT_FALSE(c.ExpectHead);
            EXPECT_EQ(c.ExpectPeriod, period ? std::optional<int64_t>(2) : std::nullopt);
        }

        // The same loop a cell further on leaves another tape and head, and passes.
        const MachineResult later = CheckProgramCases(ex, TwoCellsLater(), "later.vx0");
        EXPECT_EQ(later.Failed, 0);
        for (const CaseResult& r : later.Cases)
            EXPECT_TRUE(r.Reasons.empty()) << r.Name << ": " << r.Reasons.front();

        const MachineResult wide = CheckProgramCases(ex, ThreeCells(), "wide.vx0");
        if (!period) {
            EXPECT_EQ(wide.Failed, 0);
            continue;
        }
        EXPECT_EQ(wide.Passed, 0);
        ASSERT_FALSE(wide.Cases.empty());
        EXPECT_EQ(wide.Cases[0].Reasons, std::vector<std::string>{"период зацикливания 4, а ожидался 2"});
    }
}

TEST_F(CheckTest, AFailedCaseSaysWhatDiffersAndAPassedOneKeepsNoTapes)
{
    Exercise ex;
    ExerciseCase c = Case("1100", 6);
    c.Name = "1011";
    c.Input = "1011";
    c.InputAt = 6;
    c.Start = 9;
    c.ExpectHead = 7;
    ex.Cases.push_back(c);
    c.ExpectHead = 9;  // wrong on purpose
    c.ExpectEnding = Ending::TapeEnd;
    c.ExpectTape = "1101";
    ex.Cases.push_back(c);

    const MachineResult m = CheckProgramCases(ex, Increment(), "m.vx0");
    ASSERT_EQ(m.Cases.size(), 2u);
    EXPECT_EQ(m.Passed, 1);
    EXPECT_EQ(m.Failed, 1);
    EXPECT_TRUE(m.Cases[0].Passed);
    EXPECT_TRUE(m.Cases[0].Tape.Actual.empty());
    const CaseResult& bad = m.Cases[1];
    EXPECT_FALSE(bad.Passed);
    EXPECT_EQ(bad.Reasons.size(), 3u);  // tape, ending, head
    EXPECT_EQ(bad.Tape.From, 6);
    EXPECT_EQ(bad.Tape.Expected, "1101");
    EXPECT_EQ(bad.Tape.Actual, "1100");
    EXPECT_EQ(bad.Tape.Differ, std::vector<int32_t>{3});

    const std::string text = MachineText(m);
    EXPECT_NE(text.find("ожидалось: 1101"), std::string::npos) << text;
    EXPECT_NE(text.find("получено:  1100"), std::string::npos) << text;
    EXPECT_NE(text.find("отличия:      ^\n"), std::string::npos) << text;
    EXPECT_NE(text.find("пройдено 1 из 2"), std::string::npos) << text;
}

TEST_F(CheckTest, CancelStopsBetweenCases)
{
    Exercise ex;
    for (int i = 0; i < 5; ++i)
        ex.Cases.push_back(Case("1"));
    std::atomic<bool> cancel{false};
    const MachineResult m = CheckProgramCases(ex, Increment(), "m", &cancel, [&](int done) {
        if (done == 2)
            cancel = true;
    });
    EXPECT_EQ(m.Cases.size(), 2u);
}

// A case may allow steps for days: Cancel stops the case that runs too, and
// the case cut short is no result.
TEST_F(CheckTest, CancelStopsTheCaseThatRuns)
{
    // A binary counter left of a sentinel 1: it never stops and never repeats.
    const CheckProgram counter = Program(3, {{{1, 1}, "1>2"}, {{1, 2}, "0<1"}, {{2, 1}, "0>2"}, {{2, 2}, "1<1"}});
    Exercise ex;
    ExerciseCase c = Case("1");
    c.Input = "1";
    c.InputAt = 992;
    c.Start = 991;
    c.StepLimit = int64_t{1} << 50;
    ex.Cases = {c, c};
    std::atomic<bool> cancel{false};
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        cancel = true;
    });
    const MachineResult m = CheckProgramCases(ex, counter, "m", &cancel);
    stopper.join();
    EXPECT_TRUE(m.Cases.empty());
    EXPECT_EQ(m.Passed + m.Failed, 0);
}

// A batch gives its results in the order of the files whatever the number of
// threads, and tells a damaged file apart.
TEST_F(CheckTest, BatchesKeepFileOrderOnAnyNumberOfThreads)
{
    const auto dir = std::filesystem::temp_directory_path() / ("check-batch-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<std::string> files;
    for (int i = 0; i < 24; ++i) {
        const auto path = dir / ("m" + std::to_string(i) + ".vx0");
        std::ofstream out(path, std::ios::binary);
        if (i % 7 == 3) {
            out << "not a machine";
        } else {
            MachineFile f;
            f.StateCount = 2;
            // Every third machine forgets the carry.
            f.Cells = {"", "1!0", "", i % 3 == 0 ? "1!0" : "0<1"};
            out << WriteMachineFile(f);
        }
        files.push_back(path.string());
    }
    Exercise ex;
    ExerciseCase c = Case("1100", 6);
    c.Input = "1011";
    c.InputAt = 6;
    ex.Cases.push_back(c);

    std::string oneThread;
    for (int threads : {1, 8, 100}) {
        std::vector<std::string> names;
        std::string text;
        const BatchSummary s = CheckMachineFiles(ex, files, threads, [&](const MachineResult& r) {
            names.push_back(r.Name);
            text += MachineText(r);
        });
        EXPECT_EQ(names, files);
        EXPECT_EQ(s.Machines, 24);
        EXPECT_EQ(s.Damaged, 3);   // 3, 10, 17
        EXPECT_EQ(s.MachinesPassed, 14);  // 24 less 3 damaged less 7 without the carry
        if (threads == 1)
            oneThread = text;
        else
            EXPECT_EQ(text, oneThread);
    }

    // Few files, many cases: the cases of a file are shared among the
    // threads and come back whole and in order.
    for (int i = 0; i < 40; ++i) {
        ExerciseCase more = c;
        more.Name = "case " + std::to_string(i);
        more.Input = i % 2 ? "1011" : "111";
        ex.Cases.push_back(more);
    }
    const std::vector<std::string> few{files[0], files[1], files[3]};
    std::string single;
    for (int threads : {1, 7, 64}) {
        std::string text;
        const BatchSummary s = CheckMachineFiles(ex, few, threads, [&](const MachineResult& r) {
            text += MachineText(r);
            if (!r.Damaged) {
                EXPECT_EQ(r.Cases.size(), 41u);
            }
        });
        EXPECT_EQ(s.Damaged, 1);
        EXPECT_EQ(s.Cases, 82);
        if (threads == 1)
            single = text;
        else
            EXPECT_EQ(text, single) << threads;
    }
    std::filesystem::remove_all(dir);
}

// The threads of this process, as the system counts them.
size_t ThreadsNow()
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// A class of many light machines: taken a run of files at a time, on any
// number of threads, it comes back as one thread gives it, in order, with
// the progress told on the calling thread; on one thread no other thread
// runs at all, since there is nothing to share.
TEST_F(CheckTest, ALargeLightClassIsSharedInRunsAndOneThreadStartsNone)
{
    const auto dir = std::filesystem::temp_directory_path() / ("check-light-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<std::string> files;
    for (int i = 0; i < 700; ++i) {
        const auto path = dir / ("m" + std::to_string(i) + ".vx0");
        std::ofstream out(path, std::ios::binary);
        if (i % 97 == 5) {
            out << "not a machine";
        } else {
            MachineFile f;
            f.StateCount = 2;
            f.Cells = {"", "1!0", "", i % 5 == 0 ? "1!0" : "0<1"};
            out << WriteMachineFile(f);
        }
        files.push_back(path.string());
    }
    Exercise ex;
    for (const char* input : {"1011", "111", "0", "1"}) {
        ExerciseCase c;
        c.Name = input;
        c.Input = input;
        c.ExpectTape = input == std::string("1011") ? "1100" : input == std::string("111") ? "1000" : input == std::string("0") ? "1" : "10";
        ex.Cases.push_back(c);
    }

    const auto caller = std::this_thread::get_id();
    [[maybe_unused]] const size_t before = ThreadsNow();
    std::string single;
    for (int threads : {1, 3, 16}) {
        std::string text;
        std::vector<int> told;
        [[maybe_unused]] size_t most = 0;
        const BatchSummary s = CheckMachineFiles(
            ex, files, threads,
            [&](const MachineResult& r) {
                EXPECT_EQ(std::this_thread::get_id(), caller);
                most = std::max(most, ThreadsNow());
                text += MachineText(r);
            },
            [&](int done, int total) {
                EXPECT_EQ(std::this_thread::get_id(), caller);
                EXPECT_EQ(total, 700);
                told.push_back(done);
            });
        EXPECT_EQ(s.Machines, 700);
        EXPECT_EQ(s.Damaged, 8);
        ASSERT_EQ(told.size(), 700u) << threads;
        for (size_t i = 0; i < told.size(); ++i)
            EXPECT_EQ(told[i], static_cast<int>(i + 1));
        if (threads == 1) {
#ifndef __EMSCRIPTEN__
            // Under Node the process's threads are Node's too, which come and go as it likes.
            EXPECT_EQ(most, before) << "a one-thread check started a thread of its own";
#endif
            single = text;
        } else {
            EXPECT_EQ(text, single) << threads;
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// A pipe named like a machine file, among the machines or as a reference,
// is refused unread rather than waited on. The writer here hands a good
// machine to any reader that opens the pipe, so a reader that waits reads
// it (and, without the writer, would hang).
TEST_F(CheckTest, APipeNamedAsAMachineIsNotRead)
{
    const auto dir = std::filesystem::temp_directory_path() / ("check-pipe-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto pipe = dir / "pipe.vx0";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    MachineFile f;
    f.StateCount = 2;
    f.Cells = {"", "1!0", "", "0<1"};
    const std::string bytes = WriteMachineFile(f);
    const auto oldPipeHandler = std::signal(SIGPIPE, SIG_IGN);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        while (!stop) {
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                // A reader that only looked may be gone again: EPIPE, not a signal.
                if (::write(fd, bytes.data(), bytes.size()) < 0) {
                }
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    EXPECT_FALSE(LoadProgramFile(pipe));
    EXPECT_FALSE(ReadMachineFileBytes("/dev/zero"));  // a device that never ends
    Exercise ex;
    ex.Cases.push_back(Case("1100", 6));
    const BatchSummary s = CheckMachineFiles(ex, {pipe.string()}, 2, {});
    EXPECT_EQ(s.Damaged, 1);

    stop = true;
    writer.join();
    std::signal(SIGPIPE, oldPipeHandler);
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// A machine with one case, failed for one reason.
MachineResult OneFailedCase(std::string file, std::string caseName, std::string reason)
{
    MachineResult m;
    m.Name = std::move(file);
    CaseResult r;
    r.Name = std::move(caseName);
    r.Reasons = {std::move(reason)};
    m.Cases.push_back(r);
    m.Failed = 1;
    return m;
}

// Names come from the user: a file name that is no UTF-8 and a case name
// with XML's special characters still give well-formed reports.
TEST(ReportTest, OddNamesKeepTheReportsWellFormed)
{
    Exercise ex;
    ex.Title = "a < b & \"c\"";
    const MachineResult m = OneFailedCase("work/\xff\xfe.vx0", "<case & \"1\">", "x > y");

    JsonReport json(ex);
    json.Add(m);
    std::string text;
    ASSERT_NO_THROW(text = json.Text(BatchSummary{1, 0, 0, 1, 0}));
    EXPECT_NE(text.find("work/\xEF\xBF\xBD\xEF\xBF\xBD.vx0"), std::string::npos) << text;

    JunitReport junit(ex);
    junit.Add(m);
    const std::string xml = junit.Text();
    EXPECT_NE(xml.find("name=\"&lt;case &amp; &quot;1&quot;&gt;\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<testsuites name=\"a &lt; b &amp; &quot;c&quot;\" tests=\"1\" failures=\"1\""),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("message=\"x &gt; y\""), std::string::npos) << xml;
}

// XML holds neither bytes that are no UTF-8 nor control characters, not even
// as references: JUnit readers reject the whole file for one of them. They
// become U+FFFD; tabs, line breaks and real UTF-8 stay.
TEST(ReportTest, TheJunitReportHoldsOnlyCharactersXmlAllows)
{
    Exercise ex;
    ex.Title = std::string("t\x01\tйё", 7);
    const MachineResult m = OneFailedCase("work/\xff\xc3(\xed\xa0\x80.vx0", "a\x02\x1f\x7f\xef\xbf\xbe", "x\ny");
    JunitReport junit(ex);
    junit.Add(m);
    const std::string xml = junit.Text();
    const std::string bad = "\xEF\xBF\xBD";
    EXPECT_NE(xml.find("<testsuites name=\"t" + bad + "\tйё\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("classname=\"work/" + bad + bad + "(" + bad + bad + bad + ".vx0\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("name=\"a" + bad + bad + "\x7f" + bad + bad + bad + "\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("message=\"x\ny\""), std::string::npos) << xml;
}

// What the JSON report says of a machine that does not load.
TEST_F(CheckTest, AMachineThatDoesNotLoadSaysWhy)
{
    const auto dir = std::filesystem::temp_directory_path() / ("check-problem-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "folder.vx0");
    MachineFile file;
    file.TaskText = "две\nстроки";  // written with CR LF: the byte count must hold them
    file.StateCount = 2;
    file.Cells = {"", "0>1", "", "1<1"};
    const std::string whole = WriteMachineFile(file);
    ASSERT_NE(whole.find('\r'), std::string::npos);
    const size_t cut = whole.size() - 5;
    std::ofstream(dir / "cut.vx0", std::ios::binary) << whole.substr(0, cut);
    std::ofstream(dir / "good.vx0", std::ios::binary) << whole;
    std::ofstream(dir / "note.vx0", std::ios::binary) << "записка";
    ASSERT_EQ(::mkfifo((dir / "pipe.vx0").c_str(), 0600), 0);
    const struct {
        const char* name;
        MachineProblem problem;
        int64_t at;
    } table[] = {
        {"good.vx0", MachineProblem::None, -1},
        {"absent.vx0", MachineProblem::Missing, -1},
        {"folder.vx0", MachineProblem::Unreadable, -1},
        {"pipe.vx0", MachineProblem::Unreadable, -1},
        {"note.vx0", MachineProblem::NotMachineFile, -1},
        {"cut.vx0", MachineProblem::Damaged, static_cast<int64_t>(cut)},
    };
    for (const auto& row : table) {
        const ProgramFileReading loading = ReadProgramFile(dir / row.name);
        EXPECT_EQ(loading.Kind, row.problem) << row.name;
        EXPECT_EQ(loading.Program.has_value(), row.problem == MachineProblem::None) << row.name;
        EXPECT_EQ(loading.DamagedAt, row.at) << row.name;
    }
    std::filesystem::remove_all(dir);
}

// Whatever keeps a machine from being checked is told in words: every kind of
// problem, from every reader, in the machine's result, its report line and
// the JSON report's key.
TEST_F(CheckTest, EveryProblemOfAMachineHasItsWords)
{
    namespace fs = std::filesystem;
    const auto dir = fs::temp_directory_path() / ("check-words-" + std::to_string(::getpid()));
    fs::create_directories(dir / "folder.vx0");
    MachineFile file;
    file.StateCount = 2;
    file.Cells = {"", "0>1", "", "1<1"};
    const std::string whole = WriteMachineFile(file);
    const auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    };
    write("cut.vx0", whole.substr(0, whole.size() - 5));
    write("note.vx0", "записка");
    write("cut.jff", "<structure><type>turing</type><automaton><state id=\"0\"");
    write("not-turing.jff", "<structure><type>fa</type><automaton/></structure>");
    write("two-rules.txt", "0 1 1 r 0\n0 1 0 l 0\n");
    write("tapes.yaml", "tapes: 2\nstart state: a\ntable:\n  a:\n");
    write("not-utf8.txt", "0 \xFF 1 r 0\n");
    write("invisible.yaml", "blank: ' '\nstart state: a\ntable:\n  a:\n    \"\u180E\": {R: a}\n");
    MachineFile letters;
    letters.Alphabet = *TapeAlphabet::FromText("a b", "");
    letters.StateCount = 2;
    letters.Cells = {"", "b>1", "", "a<1"};
    write("over-letters.vx0", WriteMachineFile(letters));
    ASSERT_EQ(::mkfifo((dir / "pipe.vx0").c_str(), 0600), 0);
    fs::create_symlink(dir / "absent", dir / "dangling.vx0");
    fs::create_symlink(dir / "loop-b.vx0", dir / "loop-a.vx0");
    fs::create_symlink(dir / "loop-a.vx0", dir / "loop-b.vx0");
    fs::create_symlink("/proc/self/mem", dir / "unreadable.vx0");
    {
        // Larger than any machine file, without taking the disk.
        std::ofstream(dir / "huge.vx0", std::ios::binary) << "Vexmor 01";
        fs::resize_file(dir / "huge.vx0", static_cast<uintmax_t>(kMaxMachineFileBytes) + 1);
        std::ofstream(dir / "huge.txt", std::ios::binary) << "0 1 1 r 0\n";
        fs::resize_file(dir / "huge.txt", static_cast<uintmax_t>(kMaxForeignFileBytes) + 1);
    }
#ifdef __EMSCRIPTEN__
    // The page reads no JFLAP or YAML: such a file is one it has no reader for.
    constexpr MachineProblem kDesktopFormatDamaged = MachineProblem::Unsupported;
#else
    constexpr MachineProblem kDesktopFormatDamaged = MachineProblem::Damaged;
#endif
    const struct {
        const char* name;
        MachineProblem kind;
    } table[] = {
        {"absent.vx0", MachineProblem::Missing},
        {"dangling.vx0", MachineProblem::Missing},
        {"loop-a.vx0", MachineProblem::Unreadable},
        {"folder.vx0", MachineProblem::Unreadable},
        {"pipe.vx0", MachineProblem::Unreadable},
        {"huge.vx0", MachineProblem::Unreadable},
        {"unreadable.vx0", MachineProblem::Unreadable},
        {"note.vx0", MachineProblem::NotMachineFile},
        {"cut.vx0", MachineProblem::Damaged},
        {"cut.jff", kDesktopFormatDamaged},
        {"not-turing.jff", kDesktopFormatDamaged},
        // Well-formed machines with no counterpart here: not checked, not damaged.
        {"two-rules.txt", MachineProblem::Unsupported},
        {"tapes.yaml", MachineProblem::Unsupported},
        {"not-utf8.txt", MachineProblem::Damaged},
        {"invisible.yaml", kDesktopFormatDamaged},
        {"huge.txt", MachineProblem::Damaged},
        {"over-letters.vx0", MachineProblem::AlphabetDiffers},
    };
    Exercise ex;
    ex.Cases.push_back(Case("1", 9));
    std::vector<std::string> files;
    for (const auto& row : table)
        files.push_back((dir / row.name).string());
    std::vector<MachineResult> results;
    CheckMachineFiles(ex, files, 4, [&](const MachineResult& r) { results.push_back(r); });
    ASSERT_EQ(results.size(), std::size(table));
    std::set<MachineProblem> kinds;
    for (size_t i = 0; i < results.size(); ++i) {
        const MachineResult& r = results[i];
        SCOPED_TRACE(table[i].name);
        kinds.insert(r.ProblemKind);
        EXPECT_TRUE(r.Damaged);
        EXPECT_EQ(r.ProblemKind, table[i].kind) << r.Problem;
        EXPECT_NE(std::string(MachineProblemKey(r.ProblemKind)), "");
        // Words, not a format's name alone.
        EXPECT_GT(r.Problem.size(), 6u) << r.Problem;
        EXPECT_NE(r.Problem.back(), ' ') << r.Problem;
        EXPECT_NE(r.Problem.back(), ':') << r.Problem;
        EXPECT_NE(MachineLine(r).find(r.Problem), std::string::npos) << MachineLine(r);
        if (table[i].kind != MachineProblem::AlphabetDiffers) {
            const ProgramFileReading reading = ReadProgramFile(files[i]);
            EXPECT_EQ(reading.Problem, r.Problem);
            EXPECT_EQ(MachineFileProblem(files[i]), r.Problem);
        }
    }
    // Every kind there is, but none.
    EXPECT_EQ(kinds.size(), 6u);
    for (FileProblem p : {FileProblem::Missing, FileProblem::DanglingLink, FileProblem::LinkLoop, FileProblem::NoAccess,
                          FileProblem::Folder, FileProblem::NotRegular, FileProblem::TooLarge, FileProblem::ReadFailed})
        EXPECT_NE(FileProblemText(p, "машины", kMaxMachineFileBytes), "") << static_cast<int>(p);
    fs::remove_all(dir);
}

// The tape a machine file gives the checker and `run` is the tape the window
// loads from it, over random alphabets with and without a blank and tapes
// that hold the blank's symbol; and a run from it ends as the window's step
// engine ends it, at its first step too.
TEST_F(CheckTest, AFilesTapeReadsAsTheWindowLoadsIt)
{
    namespace fs = std::filesystem;
    const auto dir = fs::temp_directory_path() / ("check-own-tape-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::mt19937 random(2026);
    const std::vector<std::string> pool{"a", "b", "_", "0", "1", "\u03B1", "\u0416", "X", "#"};
    int firstStep = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> symbols = pool;
        std::shuffle(symbols.begin(), symbols.end(), random);
        symbols.resize(2 + random() % 4);
        const int32_t blank = random() % 2 ? static_cast<int32_t>(random() % symbols.size()) : -1;
        MachineFile file;
        file.Alphabet = *TapeAlphabet::Make(symbols, blank);
        const TapeAlphabet& a = file.Alphabet;
        file.StateCount = 1 + static_cast<int32_t>(random() % 3);
        const int32_t columns = MachineFile::ColumnsOf(file.StateCount);
        file.Cells.assign(static_cast<size_t>(a.Size() * columns), std::string());
        for (std::string& cell : file.Cells)
            if (random() % 3 != 0)
                cell = a.Text(static_cast<int32_t>(random() % a.Size())) + std::string(1, "<>!"[random() % 3]) +
                       std::to_string(random() % (file.StateCount + 1));
        file.HeadCell = 5 + static_cast<int32_t>(random() % 10);
        // Every symbol on the tape, the blank's own too, as a file may hold it.
        for (int32_t cell = 3; cell < 20; ++cell)
            if (random() % 2) {
                file.MainTape.Positions.push_back(cell);
                file.MainTape.Symbols.push_back(a.Code(static_cast<int32_t>(random() % a.Size())));
            }
        file.MainTape.Count = static_cast<int32_t>(file.MainTape.Positions.size());
        const auto path = dir / ("m" + std::to_string(round) + ".vx0");
        std::ofstream(path, std::ios::binary) << WriteMachineFile(file);
        SCOPED_TRACE(path.string());

        const ProgramFileReading reading = ReadProgramFile(path);
        ASSERT_TRUE(reading.Program) << reading.Problem;
        MachineDocument window;
        RecordingSink sink;
        LoadMachineDocument(*ReadMachineFile(WriteMachineFile(file)).File, window, sink);
        std::string loaded = window.Tape();
        for (char& c : loaded)
            c = c == '\0' ? ' ' : c;
        ASSERT_EQ(reading.Tape, loaded);

        const RunRequest request{reading.Tape, reading.Program->HeadCell, 200};
        const RunOutcome fast = MakeCaseRunner(*reading.Program)->Run(request);
        const RunOutcome slow = MakeStepEngineRunner(*reading.Program)->Run(request);
        firstStep += fast.Steps == 1 ? 1 : 0;
        const auto shown = [&](std::string tape) {
            for (char& c : tape)
                c = a.Stored(c) == '\0' ? ' ' : c;
            return tape;
        };
        // The step engine proves no loop: a loop is compared by its ending alone.
        if (fast.End == Ending::Loop) {
            EXPECT_EQ(slow.End, Ending::StepLimit);
            continue;
        }
        EXPECT_EQ(shown(fast.Tape), shown(slow.Tape));
        EXPECT_EQ(fast.Head, slow.Head);
        EXPECT_EQ(fast.Steps, slow.Steps);
        EXPECT_EQ(fast.End, slow.End);
    }
    EXPECT_GT(firstStep, 20);  // runs that end at their first step are among them
    fs::remove_all(dir);
}

// A file is read once however many threads share its cases: one copy in
// memory, and a file that changes while it is checked is graded from one
// version. Here every reading of a file gives the next version of it, the
// first right and every later one wrong.
TEST_F(CheckTest, AFileIsReadOnceWhateverTheThreads)
{
    Exercise ex;
    for (int i = 0; i < 64; ++i) {
        ExerciseCase c = Case("1100", 6);
        c.Name = "case " + std::to_string(i);
        c.Input = "1011";
        c.InputAt = 6;
        ex.Cases.push_back(c);
    }
    const std::vector<std::string> files{"a.vx0", "b.vx0", "c.vx0"};
    for (int threads : {1, 2, 3, 8, 64}) {
        std::mutex mutex;
        std::map<std::string, int> reads;
        const ProgramFileReader read = [&](const std::string& file) {
            std::lock_guard lock(mutex);
            ProgramFileReading r;
            r.Program = reads[file]++ == 0 ? Increment() : Program(2, {});
            r.Tape = EmptyTape();
            return r;
        };
        std::vector<std::string> graded;
        const BatchSummary s = CheckMachineFiles(
            ex, files, threads,
            [&](const MachineResult& r) {
                graded.push_back(r.Name);
                EXPECT_EQ(r.Passed, 64) << r.Name << " on " << threads << " threads";
            },
            {}, read);
        EXPECT_EQ(graded, files);
        EXPECT_EQ(s.MachinesPassed, 3) << threads;
        for (const std::string& file : files)
            EXPECT_EQ(reads[file], 1) << file << " on " << threads << " threads";
    }
}

// The window's check of one machine on every core gives what one thread gives,
// case for case, and its progress counts up to every case once.
TEST_F(CheckTest, OneMachineOnManyThreadsChecksAsOneThread)
{
    const auto reading = LoadExercise(std::string(TM_EXAMPLES_DIR) + "/parity.toml");
    ASSERT_TRUE(reading.Exercise) << reading.Error.ToString();
    const Exercise& ex = *reading.Exercise;
    for (const CheckProgram& program : {*LoadProgramFile(std::string(TM_EXAMPLES_DIR) + "/parity-model.vx0"), Increment()}) {
        const MachineResult one = CheckProgramCases(ex, program, "m", nullptr, {}, true);
        for (int threads : {1, 3, 16}) {
            std::vector<int> told;
            const MachineResult many =
                CheckProgramCasesOnThreads(ex, program, "m", threads, nullptr, [&](int n) { told.push_back(n); }, true);
            ASSERT_EQ(many.Cases.size(), one.Cases.size()) << threads;
            EXPECT_EQ(many.Passed, one.Passed);
            EXPECT_EQ(many.Failed, one.Failed);
            EXPECT_EQ(many.Steps, one.Steps);
            for (size_t i = 0; i < one.Cases.size(); ++i) {
                EXPECT_EQ(many.Cases[i].Name, one.Cases[i].Name) << threads << " " << i;
                EXPECT_EQ(many.Cases[i].Index, i);
                EXPECT_EQ(one.Cases[i].Index, i);
                EXPECT_EQ(many.Cases[i].Passed, one.Cases[i].Passed);
                EXPECT_EQ(many.Cases[i].Steps, one.Cases[i].Steps);
                EXPECT_EQ(many.Cases[i].Tape.Actual, one.Cases[i].Tape.Actual);
            }
            std::vector<int> counting(ex.Cases.size());
            for (size_t i = 0; i < counting.size(); ++i)
                counting[i] = static_cast<int>(i + 1);
            EXPECT_EQ(told, counting) << threads;
        }
    }
}

TEST_F(CheckTest, CancelStopsEveryThreadOfOneMachine)
{
    const CheckProgram counter = Program(3, {{{1, 1}, "1>2"}, {{1, 2}, "0<1"}, {{2, 1}, "0>2"}, {{2, 2}, "1<1"}});
    Exercise ex;
    ExerciseCase endless = Case("1");
    endless.Input = "1";
    endless.InputAt = 992;
    endless.Start = 991;
    endless.StepLimit = int64_t{1} << 50;
    ex.Cases.assign(6, endless);
    std::atomic<bool> cancel{false};
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        cancel = true;
    });
    const MachineResult m = CheckProgramCasesOnThreads(ex, counter, "m", 4, &cancel);
    stopper.join();
    EXPECT_TRUE(m.Cases.empty());
}

// On two threads, quick and endless cases in turn: each thread finishes a
// quick case and sticks in an endless one, so the cancel keeps cases 1 and 3,
// with their places in the exercise for the window to find their inputs by.
TEST_F(CheckTest, ACancelKeepsTheCasesThatRanToTheirEndWithTheirPlaces)
{
    const CheckProgram counter = Program(3, {{{1, 1}, "1>2"}, {{1, 2}, "0<1"}, {{2, 1}, "0>2"}, {{2, 2}, "1<1"}});
    Exercise ex;
    for (int i = 0; i < 6; ++i) {
        ExerciseCase c = Case("1");
        c.Name = "случай " + std::to_string(i + 1);
        c.Input = "1";
        c.InputAt = 992;
        c.Start = 991;
        c.StepLimit = i % 2 ? int64_t{1} << 50 : 10;
        ex.Cases.push_back(c);
    }
    std::atomic<bool> cancel{false};
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        cancel = true;
    });
    const MachineResult m = CheckProgramCasesOnThreads(ex, counter, "m", 2, &cancel);
    stopper.join();
    ASSERT_EQ(m.Cases.size(), 2u);
    EXPECT_EQ(m.Cases[0].Index, 0u);
    EXPECT_EQ(m.Cases[0].Name, "случай 1");
    EXPECT_EQ(m.Cases[1].Index, 2u);
    EXPECT_EQ(m.Cases[1].Name, "случай 3");
}

}  // namespace

namespace {

// Another tool's well-formed machine that has no counterpart here is not
// checked, with its reason, and is no damaged file: the totals count it as
// not checked, not as a bad format, as they count a machine over another
// alphabet.
TEST_F(CheckTest, AForeignMachineWithNoCounterpartIsNotCheckedRatherThanBadlyFormed)
{
    const std::filesystem::path formats = std::filesystem::path(TM_CHECK_CASES_DIR) / ".." / ".." / "formats" / "cases";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("check-kinds-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The page has no JFLAP reader: any .jff is one it cannot take, not a damaged one.
#ifdef __EMSCRIPTEN__
    const MachineProblem brokenJflap = MachineProblem::Unsupported;
#else
    const MachineProblem brokenJflap = MachineProblem::Damaged;
#endif
    std::ofstream(dir / "broken.jff", std::ios::binary) << "<structure><type>turing";
    std::ofstream(dir / "broken.vx0", std::ios::binary) << "Vexmor 01 5 abc";
    const struct {
        std::filesystem::path file;
        MachineProblem kind;
        const char* key;
    } rows[] = {
        {formats / "jflap" / "two-tapes.jff", MachineProblem::Unsupported, "unsupported"},
        {formats / "jflap" / "nondeterministic.jff", MachineProblem::Unsupported, "unsupported"},
        {formats / "morphett" / "nondeterministic.txt", MachineProblem::Unsupported, "unsupported"},
        {dir / "broken.jff", brokenJflap, MachineProblemKey(brokenJflap)},
        {dir / "broken.vx0", MachineProblem::Damaged, "damaged"},
    };
    std::vector<std::string> files;
    for (const auto& row : rows) {
        const ProgramFileReading reading = ReadProgramFile(row.file);
        EXPECT_FALSE(reading.Program) << row.file;
        EXPECT_EQ(reading.Kind, row.kind) << row.file << ": " << reading.Problem;
        EXPECT_STREQ(MachineProblemKey(reading.Kind), row.key);
        files.push_back(row.file.string());
    }
    Exercise ex;
    ex.Cases.push_back(Case("1100", 6));
    const BatchSummary s = CheckMachineFiles(ex, files, 2, {});
    EXPECT_EQ(s.Damaged, 5);
    const int bad = brokenJflap == MachineProblem::Damaged ? 2 : 1;
    EXPECT_EQ(s.BadFormat, bad);
    EXPECT_EQ(TotalsLine(s), "Машин: 5, зачтено: 0, не зачтено: 0, неверный формат: " + std::to_string(bad) +
                                 ", не проверено: " + std::to_string(5 - bad) + "\n");
    std::filesystem::remove_all(dir);
}

}  // namespace
