// The page's run: the window's step engine and run sequence over the page's
// document, with the page as their host. The page has no threads: its timer
// makes the continuous run's turns (ContinueRun) and the instant run's
// slices, and between two of them it hears Pause and Stop.
#include "PageMachine.h"

#include "MachineState.h"
#include "DocumentRunHost.h"
#include "RunSequence.h"
#include "StepEngine.h"
#include "Tape.h"
#include "WindowTexts.h"

#include <emscripten/emscripten.h>

#include <string>

namespace {

std::string runAction;

struct PageRun {
    MachineState State{Doc()};
    DocumentRunHost Host{Doc(), Sink()};
    StepEngine Engine{State, Host};
    RunSequence Control{State, Engine, Host};
    // Saved while open: the document's run was closed and opened again, so
    // Return is an edit of its own after what the run did since.
    bool OpenedAtSave = false;
    // Steps of the instant run's next slice: about 10 ms of them.
    int64_t SliceSteps = 200000;
};

PageRun& R()
{
    static PageRun run;
    return run;
}

// A run is no edit: the document keeps what it changes apart until it is
// closed (Return, a new edit, a save), as the window's commands do.
void OpenDocumentRun()
{
    if (!Doc().RunOpen()) {
        Doc().OpenRun();
        R().OpenedAtSave = false;
    }
}

bool Busy() { return R().State.Running || R().Control.WorkerActive(); }

void SettleDocumentRun()
{
    // Refused (a missing program) or over before it began: nothing to return to.
    if (Doc().RunOpen() && !Busy() && !R().Host.Enabled(RunCommand::Return))
        Doc().CloseRun(runAction);
}

const char* Answered(Json extra = Json::object())
{
    SettleDocumentRun();
    return Answer(std::move(extra));
}

}  // namespace

void AddRunJson(Json& machine)
{
    PageRun& r = R();
    // The tape's extent as the window's panels show it: the page's edits of
    // the tape go to the document alone. The instant run's tape is its job's
    // until it ends.
    if (!r.Control.InstantActive())
        MeasureTape(Doc(), r.State.MainTape);
    const MachineState& s = r.State;
    Json commands = Json::object();
    for (int i = 0; i < kRunCommandCount; ++i)
        commands[RunCommandName(static_cast<RunCommand>(i))] = r.Host.Enabled(static_cast<RunCommand>(i));
    auto panels = StatusBarTexts(s);
    // While the instant run computes, its count, as the window's timer shows it.
    panels[2] = StepPanelText(r.Host.Steps(s));
    machine["commands"] = std::move(commands);
    machine["phase"] = RunPhaseName(r.Host.Phase());
    machine["status"] = {panels[0], panels[1], panels[2], r.Host.Phase() == RunPhase::Idle ? "" : RunOpenText()};
    machine["instant"] = r.Control.InstantActive();
    Json run = nullptr;
    const bool open = Busy();
    if (open || r.Host.Enabled(RunCommand::Return) || r.Host.Enabled(RunCommand::StepBack)) {
        // The table's cell of the run while it is open; a closed run shows none.
        const CellAddress cell = r.Host.Cursor().Current();
        const bool showCell = open && s.StateColumn > 0 && s.SymbolRow > 0;
        run = {{"head", s.HeadCell()},
               {"state", s.StateColumn > 0 ? s.StateColumn - 1 : 0},
               {"cellState", showCell ? cell.Col - 1 : -1},
               {"cellSymbol", showCell ? cell.Row - 1 : -1},
               {"steps", r.Host.Steps(s)},
               {"ended", !open},
               {"canStepBack", r.Host.Enabled(RunCommand::StepBack)}};
    }
    machine["run"] = std::move(run);
}

void ForgetRun()
{
    PageRun& r = R();
    r.Engine.ClearRecord();
    MachineState& s = r.State;
    s.SymbolRow = s.StateColumn = s.NextStateColumn = -1;
    s.StepCount = 0;
    s.Running = false;
    s.BreakRequested = false;
    r.Host.Reset();
    r.OpenedAtSave = false;
}

void MarkRunSaved(const std::string& name)
{
    const bool goesOn = Busy();
    Doc().MarkSaved(name);
    if (goesOn) {
        Doc().OpenRun();
        R().OpenedAtSave = true;
    }
}

extern "C" {

// The steps an instant run makes before it tells the step limit.
EMSCRIPTEN_KEEPALIVE double tm_step_limit() { return static_cast<double>(R().Control.InstantStepLimit()); }

EMSCRIPTEN_KEEPALIVE void tm_set_run_action(const char* name) { runAction = name; }

EMSCRIPTEN_KEEPALIVE const char* tm_set_speed(int level)
{
    R().Control.SetSpeed(level);
    return Answer();
}

// The table's focus moved by the user, where a run's steps go on from; while
// steps run the table takes no input, as the window's grids take none.
EMSCRIPTEN_KEEPALIVE void tm_table_focus(int state, int symbol)
{
    if (!R().Host.Locked())
        R().Host.Cursor().Place(state + 1, symbol + 1);
}

EMSCRIPTEN_KEEPALIVE const char* tm_step()
{
    OpenDocumentRun();
    R().Control.Step();
    return Answered();
}

EMSCRIPTEN_KEEPALIVE const char* tm_step_back()
{
    OpenDocumentRun();
    R().Control.StepBack();
    return Answered();
}

// Run at speed: opens the loop. The page then calls tm_run_turn after each
// wait it answers ("wait", -1 once the loop has closed).
EMSCRIPTEN_KEEPALIVE const char* tm_run()
{
    OpenDocumentRun();
    const bool started = R().Control.StartTimedRun();
    return Answered({{"wait", started ? 0 : -1}});
}

// The run's next turn. Without a wait between steps, as many turns as fit in
// `budgetMs` before the page draws them.
EMSCRIPTEN_KEEPALIVE const char* tm_run_turn(double budgetMs)
{
    RunSequence& control = R().Control;
    const double until = emscripten_get_now() + budgetMs;
    int wait = control.ContinueRun();
    while (wait == 0 && emscripten_get_now() < until)
        wait = control.ContinueRun();
    return Answered({{"wait", wait}});
}

// Pause and Stop act on the step shown: its wait ends at once.
EMSCRIPTEN_KEEPALIVE const char* tm_pause()
{
    RunSequence& control = R().Control;
    control.Pause();
    if (!control.InstantActive())
        control.ContinueRun();
    return Answered();
}

EMSCRIPTEN_KEEPALIVE const char* tm_stop()
{
    RunSequence& control = R().Control;
    control.Stop();
    if (!control.InstantActive())
        control.ContinueRun();
    return Answered();
}

// Return: the tape and the start cell as they were before the run. After an
// edit or a save closed the run, an edit (editAction) after what the run did since.
EMSCRIPTEN_KEEPALIVE const char* tm_return(const char* editAction)
{
    PageRun& r = R();
    MachineDocument& d = Doc();
    if (!d.RunOpen() || r.OpenedAtSave) {
        if (d.RunOpen())
            d.CloseRun(runAction);
        r.Control.Return();
        d.Commit(editAction);
        return Answer();
    }
    r.Control.Return();
    return Answered();
}

// An edit after a run that has ended closes it: what it left becomes an action to undo.
EMSCRIPTEN_KEEPALIVE const char* tm_close_ended_run()
{
    if (Doc().RunOpen() && !Busy())
        Doc().CloseRun(runAction);
    return Answer();
}

// The instant run: opened here, then one slice a call until "going" is false.
EMSCRIPTEN_KEEPALIVE const char* tm_instant()
{
    OpenDocumentRun();
    R().Control.StartInstant();
    return Answered({{"going", R().Control.InstantActive()}});
}

EMSCRIPTEN_KEEPALIVE const char* tm_instant_slice()
{
    PageRun& r = R();
    const double began = emscripten_get_now();
    const bool goesOn = r.Control.RunInstantSliceHere(r.SliceSteps) == RunSequence::Slice::GoesOn;
    // About 10 ms a slice, whatever the machine's speed.
    const double took = emscripten_get_now() - began;
    if (took < 5)
        r.SliceSteps *= 2;
    else if (took > 20 && r.SliceSteps > 2000)
        r.SliceSteps /= 2;
    return Answered({{"going", goesOn}, {"steps", r.Host.Steps(r.State)}});
}

}  // extern "C"
