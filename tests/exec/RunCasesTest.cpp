// The table of run cases (cases/run-cases.json) through the step engine and
// the run's sequence with the page's host: the run at speed as the page's
// timer makes its turns, the instant run in slices. The same program runs on
// WebAssembly under Node, and the page's test runs the cases marked "page".
#include "DocumentRunHost.h"
#include "MachineDocument.h"
#include "MachineState.h"
#include "RecordingSink.h"
#include "RunSequence.h"
#include "StepEngine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;

Json Cases()
{
    std::ifstream in(TM_RUN_CASES);
    return Json::parse(in);
}

struct CaseRun {
    MachineState state;
    RecordingSink sink;
    DocumentRunHost host{state.Document, sink};
    StepEngine engine{state, host};
    RunSequence control{state, engine, host};
    int64_t slice = 1;

    explicit CaseRun(const Json& c)
    {
        MachineDocument& d = state.Document;
        d.SetStateCount(c.value("states", 4));
        for (const Json& cell : c["program"]) {
            d.SetCellText(cell[0], cell[1], cell[2].get<std::string>());
            d.CheckCell(cell[0], cell[1], sink);
            // The table's current cell is the one typed into last.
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
        for (const Json& mark : c.value("marks", Json::array()))
            d.ToggleStopMark(mark[0], mark[1]);
        MeasureTape(d, state.MainTape);
        if (c.contains("limit"))
            control.SetInstantStepLimit(c["limit"]);
        // The page's speed 0: no wait between the steps.
        control.SetSpeed(0);
        sink.shown.clear();
    }

    void Do(const std::string& command)
    {
        if (command == "run") {
            if (control.StartTimedRun())
                while (control.ContinueRun() >= 0) {
                }
        } else if (command == "instant") {
            // Slices of every length from one step on: where a slice ends changes nothing.
            if (control.StartInstant())
                while (control.RunInstantSliceHere(slice) == RunSequence::Slice::GoesOn)
                    slice = slice * 3 + 1;
        } else if (command == "step") {
            control.Step();
        } else if (command == "stepback") {
            control.StepBack();
        } else if (command == "stop") {
            control.Stop();
        } else if (command == "return") {
            control.Return();
        } else {
            FAIL() << "no such command: " << command;
        }
    }

    // The written stretch of the tape, '.' for an empty cell within it.
    std::string Tape() const
    {
        const std::string& t = state.Document.Tape();
        const auto first = t.find_first_not_of('\0');
        if (first == std::string::npos)
            return "";
        const auto last = t.find_last_not_of('\0');
        std::string out;
        for (size_t i = first; i <= last; ++i)
            out += t[i] == '\0' ? std::string(".") : state.Document.Alphabet().CellText(t[i]);
        return out;
    }
};

TEST(RunCases, EachCaseLeavesWhatTheTableSays)
{
    const Json cases = Cases();
    ASSERT_FALSE(cases["cases"].empty());
    for (const Json& c : cases["cases"]) {
        SCOPED_TRACE(c["name"].get<std::string>());
        CaseRun run(c);
        int n = 0;
        for (const Json& step : c["do"]) {
            const std::string command = step["command"];
            SCOPED_TRACE("command " + std::to_string(++n) + ": " + command);
            run.sink.shown.clear();
            run.Do(command);
            if (step.contains("messages")) {
                std::vector<std::string> texts;
                for (const auto& s : run.sink.shown)
                    texts.push_back(s.Text);
                EXPECT_EQ(texts, step["messages"].get<std::vector<std::string>>());
            }
            if (step.contains("steps")) {
                EXPECT_EQ(run.state.StepCount, step["steps"].get<int64_t>());
            }
            if (step.contains("head")) {
                EXPECT_EQ(run.state.HeadCell(), step["head"].get<int>());
            }
            if (step.contains("tape")) {
                EXPECT_EQ(run.Tape(), step["tape"].get<std::string>());
            }
            if (step.contains("open")) {
                EXPECT_EQ(run.state.Running, step["open"].get<bool>());
            }
            for (const Json& cell : step.value("cells", Json::array()))
                EXPECT_EQ(run.state.Document.Cell(cell[0], cell[1]).Text, cell[2].get<std::string>())
                    << "cell Q" << cell[0] << "/" << cell[1];
        }
    }
}

}  // namespace
