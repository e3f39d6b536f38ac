// The page's run: the compiled engine on the document's machine, a step at a
// time for the four speeds (each step shown), or in slices for the instant
// run, which the page's worker makes with a module of its own.
#include "PageMachine.h"

#include "FastEngine.h"
#include "ProgramValues.h"

#include <emscripten/emscripten.h>

namespace {

// Configurations kept for stepping back: each is a tape and a few numbers,
// so a long run keeps its last million steps in about a gigabyte at most...
// too much for a page: the last 20,000.
constexpr size_t kStepsBack = 20000;

const char* kRunAction = "";

Json ConfigJson(const Configuration& c)
{
    Json tape = Json::array();
    for (char ch : c.Tape)
        tape.push_back(static_cast<unsigned char>(ch));
    Json pending = nullptr;
    if (c.Pending)
        pending = {static_cast<unsigned char>(c.Pending->Symbol), static_cast<unsigned char>(c.Pending->Move),
                   c.Pending->NextState};
    return {{"tape", std::move(tape)}, {"head", c.Head},          {"state", c.State},
            {"pending", pending},      {"steps", c.StepCount},    {"cellState", c.CellState},
            {"cellSymbol", c.CellSymbol}};
}

Configuration ConfigOf(const Json& j)
{
    Configuration c;
    for (size_t i = 0; i < c.Tape.size() && i < j["tape"].size(); ++i)
        c.Tape[i] = static_cast<char>(j["tape"][i].get<int>());
    c.Head = j["head"];
    c.State = j["state"];
    if (!j["pending"].is_null())
        c.Pending = Command{static_cast<char>(j["pending"][0].get<int>()), static_cast<char>(j["pending"][1].get<int>()),
                            j["pending"][2].get<int32_t>()};
    c.StepCount = j["steps"];
    c.CellState = j["cellState"];
    c.CellSymbol = j["cellSymbol"];
    return c;
}

// The run's tape into the document, cell by cell where it differs.
void ShowTape(const Configuration& c)
{
    MachineDocument& d = Doc();
    for (int32_t i = 0; i < d.TapeLength(); ++i)
        if (d.Tape()[static_cast<size_t>(i)] != c.Tape[static_cast<size_t>(i)])
            d.SetTapeSymbol(i, c.Tape[static_cast<size_t>(i)]);
}

bool Open()
{
    PageRunState& r = Run();
    if (r.Compiled && !r.Ended)
        return true;
    MachineDocument& d = Doc();
    if (r.Compiled)
        d.CloseRun(kRunAction);
    r = PageRunState{};
    r.TapeBefore = d.Tape();
    r.StartBefore = d.StartCell();
    d.OpenRun();
    r.Compiled.emplace(CompileProgram(d));
    r.Config = Configuration{};
    r.Config.Tape = TapeOfDocument(d);
    r.Config.Head = d.StartCell();
    r.Start = r.Config;
    return true;
}

// What the page says at an ending, as the window says it.
void Tell(RunEnding ending, const RunResult& result)
{
    PageRunState& r = Run();
    switch (ending) {
    case RunEnding::TapeEnd:
        Sink().Show(MessageId::TapeEnd, {});
        [[fallthrough]];
    case RunEnding::NoCommand:
    case RunEnding::ForeignSymbol:
    case RunEnding::MissingState:
        r.Ended = true;
        Sink().Show(MessageId::ProgramDone, {});
        break;
    case RunEnding::Loop:
        Sink().Show(MessageId::MachineLoops, {result.LoopStart, result.LoopPeriod});
        break;
    case RunEnding::StepLimit:
        Sink().Show(MessageId::StepLimitReached, {r.Config.StepCount});
        break;
    default:
        break;
    }
}

const char* Ending(RunEnding e, const RunResult& result = {})
{
    Tell(e, result);
    Json extra = {{"ending", RunEndingName(e)}};
    if (e == RunEnding::Loop)
        extra["loop"] = {result.LoopStart, result.LoopPeriod};
    return Answer(std::move(extra));
}

}  // namespace

extern "C" {

// The steps an instant run makes before it tells the step limit.
EMSCRIPTEN_KEEPALIVE double tm_step_limit() { return static_cast<double>(kDefaultStepLimit); }

EMSCRIPTEN_KEEPALIVE void tm_set_run_action(const char* name)
{
    static std::string held;
    held = name;
    kRunAction = held.c_str();
}

// One step of the run, opening it first; the tape is shown after it.
EMSCRIPTEN_KEEPALIVE const char* tm_step()
{
    Open();
    PageRunState& r = Run();
    if (r.Back.size() == kStepsBack)
        r.Back.erase(r.Back.begin());
    r.Back.push_back(r.Config);
    const RunEnding e = StepMachine(*r.Compiled, r.Config);
    if (r.Config.StepCount == 1)
        r.Origin = r.Config;
    ShowTape(r.Config);
    return Ending(e);
}

// Back to the configuration before the last step.
EMSCRIPTEN_KEEPALIVE const char* tm_step_back()
{
    PageRunState& r = Run();
    if (r.Compiled && !r.Back.empty()) {
        r.Config = r.Back.back();
        r.Back.pop_back();
        r.Ended = false;
        ShowTape(r.Config);
    } else if (r.Compiled && r.Config.StepCount > 0) {
        // The run is the machine's own steps from its start: made again to
        // the step before, marks passed over.
        const int64_t target = r.Config.StepCount - 1;
        Configuration c = r.Start;
        while (c.StepCount < target) {
            RunOptions options;
            options.MaxSteps = target - c.StepCount;
            options.DetectLoops = false;
            if (EndsRun(RunMachine(*r.Compiled, c, options).Ending))
                break;
        }
        r.Config = c;
        r.Ended = false;
        ShowTape(r.Config);
    }
    return Answer();
}

// Pause keeps the run open; Stop closes it with what it left on the tape.
EMSCRIPTEN_KEEPALIVE const char* tm_stop()
{
    PageRunState& r = Run();
    if (r.Compiled) {
        Doc().CloseRun(kRunAction);
        r = PageRunState{};
    }
    return Answer();
}

// Return: the tape and the start cell as they were before the run. After a
// save closed the run, an edit (editAction) after what the run did since.
EMSCRIPTEN_KEEPALIVE const char* tm_return(const char* editAction)
{
    PageRunState& r = Run();
    if (r.Compiled) {
        MachineDocument& d = Doc();
        const bool edit = !d.RunOpen() || r.OpenedAtSave;
        if (edit)
            d.CloseRun(kRunAction);
        d.SetTape(r.TapeBefore);
        d.SetStartCell(r.StartBefore);
        if (edit)
            d.Commit(editAction);
        else
            d.CloseRun(kRunAction);
        r = PageRunState{};
    }
    return Answer();
}

// The run as the worker takes it: the configuration (the run opened first).
EMSCRIPTEN_KEEPALIVE const char* tm_run_export()
{
    Open();
    const PageRunState& r = Run();
    return Answer({{"config", ConfigJson(r.Config)}, {"origin", r.Origin.StepCount > 0 ? ConfigJson(r.Origin) : Json()}});
}

// In the worker: a slice of the instant run from a configuration on the
// machine loaded there. Answers the configuration and the run's result.
EMSCRIPTEN_KEEPALIVE const char* tm_run_slice(const char* configJson, const char* originJson, double maxSteps)
{
    const Json cj = Json::parse(configJson);
    Configuration config = ConfigOf(cj);
    Configuration origin;
    const Json oj = Json::parse(originJson);
    const bool hasOrigin = !oj.is_null();
    if (hasOrigin)
        origin = ConfigOf(oj);
    // Compiled for each slice: a few microseconds beside the slice's milliseconds.
    const std::optional<Program> program(CompileProgram(Doc()));
    RunOptions options;
    options.MaxSteps = static_cast<int64_t>(maxSteps);
    options.DetectLoops = true;
    options.LoopOrigin = hasOrigin ? &origin : nullptr;
    const bool first = !hasOrigin;
    const int64_t before = config.StepCount;
    const RunResult result = RunMachine(*program, config, options);
    Json out = {{"config", ConfigJson(config)},
                {"ending", RunEndingName(result.Ending)},
                {"steps", result.Steps},
                {"loopStart", result.LoopStart},
                {"loopPeriod", result.LoopPeriod}};
    // The first slice's first step is the run's origin for the later ones.
    if (first && before == 0 && result.Steps > 0) {
        Configuration o = ConfigOf(cj);
        StepMachine(*program, o);
        out["origin"] = ConfigJson(o);
    }
    return Answer(std::move(out));
}

// Back on the page: the worker's last configuration becomes the run's, and
// its ending is told.
EMSCRIPTEN_KEEPALIVE const char* tm_run_import(const char* configJson, const char* ending, double loopStart,
                                               double loopPeriod)
{
    Open();
    PageRunState& r = Run();
    r.Back.clear();
    r.Config = ConfigOf(Json::parse(configJson));
    ShowTape(r.Config);
    RunResult result;
    result.LoopStart = static_cast<int64_t>(loopStart);
    result.LoopPeriod = static_cast<int64_t>(loopPeriod);
    const std::string name = ending;
    RunEnding e = RunEnding::Cancelled;
    for (RunEnding k : {RunEnding::NoCommand, RunEnding::TapeEnd, RunEnding::ForeignSymbol, RunEnding::MissingState,
                        RunEnding::StopMark, RunEnding::Loop, RunEnding::StepLimit, RunEnding::Cancelled})
        if (name == RunEndingName(k))
            e = k;
    result.Ending = e;
    return Ending(e, result);
}

}  // extern "C"
