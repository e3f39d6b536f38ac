// The table of run cases (tests/exec/cases/run-cases.json) in the real
// window: the machine typed into its table and onto its tape, the commands
// clicked, each run pumped to its end. What the window leaves is what the
// page's run leaves (tests/exec/RunCasesTest.cpp runs the same table).
#include "RunCases.h"
#include "RunWindow.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using run_cases::Json;

// Drives the real main window through the shared table of run cases, so that the same expectations
// can be put to it as to another front. The constructor brings a fresh window to a case's starting
// position by clicks, keys and menu actions. Do then carries out one named command and waits until
// the run's worker is idle, so the getters read a settled state. Messages gather in the window's
// recorder until TakeShown hands them over.
class WindowFront final : public run_cases::Front {
public:
    explicit WindowFront(const Json& c)
    {
        TForm1& form = *w.form;
        w.Item("MFast")->trigger();
        SetStates(c.value("states", 4));
        for (const Json& cell : c["program"]) {
            ClickCell(form.SGProg, cell[0].get<int>() + 1, cell[1].get<int>() + 1);
            // Chosen after the click, since the keys must go to the cell editor if one is open and
            // to the grid otherwise. The case counts from 0: [1, 0, "1>2"] is typed into column 2,
            // row 1.
            QWidget* target = form.SGProg->EditorShown() ? static_cast<QWidget*>(form.SGProg->Editor())
                                                         : static_cast<QWidget*>(form.SGProg);
            Type(target, QString::fromStdString(cell[2].get<std::string>()));
            QTest::keyClick(target, Qt::Key_Return);
        }
        // Only after typing, so commands can be left naming a state whose column is gone.
        if (c.contains("statesAfter"))
            SetStates(c["statesAfter"]);
        const std::string tape = c.value("tape", "");
        const int at = c.value("at", 0);
        // A dot leaves its cell untouched: "1.1" with at 3 types into cells 3 and 5.
        for (size_t i = 0; i < tape.size(); ++i)
            if (tape[i] != '.')
                TypeOnTape(form.SGLenta, at + static_cast<int>(i), tape[i]);
        ClickTapeCell(form.SGLenta, c.value("start", 9));
        w.Item("TBSetStart")->trigger();
        for (const Json& mark : c.value("marks", Json::array())) {
            ClickCell(form.SGProg, mark[0].get<int>() + 1, mark[1].get<int>() + 1);
            w.Item("TBSetPause")->trigger();
        }
        if (c.contains("limit"))
            w.Control().SetInstantStepLimit(c["limit"]);
    }

    void Do(const std::string& command) override
    {
        const char* names[][2] = {{"run", "TBRun"},          {"instant", "TBRunInstant"}, {"step", "TBTrace"},
                                  {"stepback", "TBStepBack"}, {"stop", "TBStop"},          {"return", "TBReturn"}};
        for (const auto& [name, action] : names)
            if (command == name) {
                w.Item(action)->trigger();
                // A timeout fails the test but does not end the case.
                EXPECT_TRUE(w.PumpToTheEnd());
                return;
            }
        // Matches only at the start of the command; "limit 500" sets 500.
        if (command.rfind("limit ", 0) == 0) {
            w.Control().SetInstantStepLimit(std::stoll(command.substr(6)));
            return;
        }
        ADD_FAILURE() << "no such command: " << command;
    }
    std::vector<std::string> TakeShown() override
    {
        std::vector<std::string> texts;
        for (const auto& s : w.messages.shown)
            texts.push_back(s.Text);
        // Cleared so that the next call returns only newer messages.
        w.messages.shown.clear();
        return texts;
    }
    int64_t StepCount() const override { return w.State().StepCount; }
    int32_t Head() const override { return w.State().HeadCell(); }
    bool Open() const override { return w.State().Running; }
    const MachineDocument& Document() const override { return w.form->Document; }

private:
    // The table's columns added or removed at its end, as the Table menu does.
    void SetStates(int count)
    {
        while (w.form->Document.StateCount() < count)
            w.form->AddC->trigger();
        while (w.form->Document.StateCount() > count)
            w.form->DelC->trigger();
    }

    RunWindow w;
};

TEST(RunCasesInTheWindow, EachCaseLeavesWhatTheTableSays)
{
    run_cases::RunEveryCase(TM_RUN_CASES, [](const Json& c) { return std::make_unique<WindowFront>(c); });
}

}  // namespace
