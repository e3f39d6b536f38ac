// The table of run cases through the step engine and the run's sequence with
// the page's host: the run at speed as the page's timer makes its turns, the
// instant run in slices. The same program runs on WebAssembly under Node; the
// window runs the table in tests/ui, the page the cases marked "page".
#include "DocumentRunHost.h"
#include "MachineDocument.h"
#include "MachineState.h"
#include "RecordingSink.h"
#include "RunCases.h"
#include "RunSequence.h"
#include "Sanitized.h"
#include "StepEngine.h"
#include "Tape.h"
#include "TapeAlphabet.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using run_cases::Json;


class PageFront final : public run_cases::Front {
public:
    explicit PageFront(const Json& c)
    {
        MachineDocument& d = state.Document;
        if (c.contains("alphabet"))
            d.SetAlphabet(TapeAlphabet::OfBytes(c["alphabet"].get<std::string>()));
        d.SetStateCount(c.value("states", 4));
        // Each command typed and its cell left, which checks it; the table's
        // current cell is the one typed into last, or marked last.
        for (const Json& cell : c["program"]) {
            d.SetCellText(cell[0], cell[1], cell[2].get<std::string>());
            d.CheckCell(cell[0], cell[1], sink);
            host.Cursor().Place(cell[0].get<int>() + 1, cell[1].get<int>() + 1);
        }
        if (c.contains("statesAfter"))
            d.SetStateCount(c["statesAfter"]);
        const std::string tape = c.value("tape", "");
        const int at = c.value("at", 0);
        for (size_t i = 0; i < tape.size(); ++i)
            if (tape[i] != '.')
                d.SetTapeSymbol(at + static_cast<int>(i), d.Alphabet().CodeOfText(std::string(1, tape[i])));
        d.SetStartCell(c.value("start", 9));
        for (const Json& mark : c.value("marks", Json::array())) {
            d.ToggleStopMark(mark[0], mark[1]);
            host.Cursor().Place(mark[0].get<int>() + 1, mark[1].get<int>() + 1);
        }
        MeasureTape(d, state.MainTape);
        if (c.contains("limit"))
            control.SetInstantStepLimit(c["limit"]);
        // The page's speed 0: no wait between the steps.
        control.SetSpeed(0);
    }

    void Do(const std::string& command) override
    {
        if (command == "run") {
            if (control.StartTimedRun())
                while (control.ContinueRun() >= 0) {
                }
        } else if (command == "instant") {
            // Slices of growing lengths from one step on: where a slice ends changes nothing.
            if (control.StartInstant())
                while (control.RunInstantSliceHere(slice) == RunSequence::Slice::GoesOn)
                    slice = slice * 3 + 1;
        } else if (command == "instant whole") {
            // The window's way: one call.
            if (control.StartInstant())
                while (control.RunInstantSliceHere(std::numeric_limits<int64_t>::max()) == RunSequence::Slice::GoesOn) {
                }
        } else if (command == "step") {
            control.Step();
        } else if (command == "stepback") {
            control.StepBack();
        } else if (command == "stop") {
            control.Stop();
        } else if (command == "return") {
            control.Return();
        } else if (command.rfind("limit ", 0) == 0) {
            control.SetInstantStepLimit(std::stoll(command.substr(6)));
        } else {
            ADD_FAILURE() << "no such command: " << command;
        }
    }
    std::vector<std::string> TakeShown() override
    {
        std::vector<std::string> texts;
        for (const auto& s : sink.shown)
            texts.push_back(s.Text);
        sink.shown.clear();
        return texts;
    }
    int64_t StepCount() const override { return state.StepCount; }
    int32_t Head() const override { return state.HeadCell(); }
    bool Open() const override { return state.Running; }
    const MachineDocument& Document() const override { return state.Document; }

private:
    MachineState state;
    RecordingSink sink;
    DocumentRunHost host{state.Document, sink};
    StepEngine engine{state, host};
    RunSequence control{state, engine, host};
    int64_t slice = 1;
};

TEST(RunCases, EachCaseLeavesWhatTheTableSays)
{
    run_cases::RunEveryCase(TM_RUN_CASES, [](const Json& c) { return std::make_unique<PageFront>(c); });
}

// Loops of a million and of some 10^8 steps, proved by the page's instant run
// in slices of any lengths with the start and period of one uncut call, as
// the window makes it. The machine is a counter of n bits between two walls
// that wraps to zero (Q1 carries leftwards, Q2 walks back to the right wall);
// web/tests/page-test.mjs types the same machines on the page and expects
// the same messages. Not in the table: the window's run of it has no
// alphabet to type.
TEST(RunCases, LongLoopsAreProvedInSlicesWithTheUncutRunsFigures)
{
    if (kSanitized)
        GTEST_SKIP() << "some 10^9 steps: too slow under a sanitizer";
    struct Case {
        const char* tape;  // from cell 5; '.' reads as 0
        int start;
        long long loopStart, period;
    };
    const Case cases[] = {
        // 18 bits: the loop of the issue's counter, a million steps long.
        {"#..................#", 23, 524'269, 1'048'574},
        // 25 bits, the two lowest 0: a loop of 2^27 - 2 steps.
        {"#11111111111111111111111..#", 6, 28, (1LL << 27) - 2},
    };
    for (const Case& k : cases) {
        Json c = Json::parse(R"({"alphabet": "01#", "states": 3, "at": 5,
            "program": [[1, 0, "1>2"], [1, 1, "0<1"], [1, 2, "#>2"], [2, 0, "0>2"], [2, 1, "1>2"], [2, 2, "#<1"]]})");
        c["tape"] = k.tape;
        c["start"] = k.start;
        PageFront sliced(c);
        sliced.Do("instant");
        PageFront whole(c);
        whole.Do("instant whole");
        const std::vector<std::string> shown = sliced.TakeShown();
        EXPECT_EQ(shown, whole.TakeShown()) << k.tape;
        EXPECT_EQ(shown, std::vector<std::string>{FormatMessage(MessageId::MachineLoops, {k.loopStart, k.period})})
            << k.tape;
    }
}

}  // namespace
