#include "CaseRunner.h"

#include "Command.h"
#include "FastEngine.h"
#include "MachineDocument.h"
#include "MachineFile.h"
#include "MachineState.h"
#include "ProgramValues.h"
#include "StepEngine.h"
#include "Tape.h"

#include <algorithm>

CheckProgram ProgramOfFile(const MachineFile& file)
{
    CheckProgram program;
    program.StateCount = MachineFile::ColumnsOf(file.StateCount);
    program.HeadCell = file.HeadCell;
    program.Alphabet = file.Alphabet;
    program.Cells.reserve(file.Cells.size());
    for (const auto& text : file.Cells) {
        const auto command = text.empty() ? std::nullopt : ParseCommand(text, file.Alphabet);
        if (command && command->NextState < program.StateCount)
            program.Cells.push_back(CanonicalText(*command, file.Alphabet));
        else
            program.Cells.emplace_back();
    }
    return program;
}

CheckProgram ProgramOfDocument(const MachineDocument& document)
{
    CheckProgram program;
    program.StateCount = document.StateCount();
    program.HeadCell = document.StartCell();
    program.Alphabet = document.Alphabet();
    for (int32_t symbol = 0; symbol < document.SymbolCount(); ++symbol)
        for (int32_t state = 0; state < program.StateCount; ++state) {
            const auto& command = document.CommandAt(state, symbol);
            program.Cells.push_back(command ? CanonicalText(*command, document.Alphabet()) : std::string());
        }
    return program;
}

std::string EmptyTape() { return std::string(static_cast<size_t>(kTapeLength), ' '); }

namespace {

// The step engine of the window on a document of its own, with no window:
// exactly the window's run, steps counted the same way. It sees no loops; a
// machine that never stops ends at the step limit.
class StepEngineRunner : public CaseRunner {
public:
    explicit StepEngineRunner(const CheckProgram& program) : CaseRunner(program.Alphabet), engine_(state_)
    {
        MachineDocument& document = state_.Document;
        document.BeginLoad();
        document.SetAlphabet(program.Alphabet);
        document.SetStateCount(program.StateCount);
        const int32_t states = document.StateCount();
        for (int32_t symbol = 0; symbol < document.SymbolCount(); ++symbol)
            for (int32_t state = 0; state < states; ++state) {
                const size_t at = static_cast<size_t>(symbol) * static_cast<size_t>(states) + static_cast<size_t>(state);
                if (at < program.Cells.size())
                    document.SetCellText(state, symbol, program.Cells[at]);
            }
        StopMarks none;
        none.FreeAll();
        document.SetStopMarks(none);
        state_.SpeedLevel = 0;
    }

    RunOutcome Run(const RunRequest& request) override
    {
        MachineDocument& document = state_.Document;
        std::string tape(static_cast<size_t>(kTapeLength), '\0');
        for (size_t c = 0; c < tape.size() && c < request.Tape.size(); ++c)
            if (request.Tape[c] != ' ')
                tape[c] = request.Tape[c];
        document.SetTape(tape);
        MeasureTape(document, state_.MainTape);
        document.SetStartCell(request.Start);

        RunOutcome out;
        engine_.BeginRun();
        engine_.EnterLoop();
        int64_t shown = 0;  // the steps shown so far; FinishRun sets the count back to 0
        int32_t stateColumn = 2;
        for (;;) {
            if (!engine_.StepBeforeWait()) {
                // The tape's end is met before the step is counted; a step
                // without a table cell to show has been counted.
                const bool tapeEnd = engine_.LoopEnding() == RunEnding::TapeEnd;
                out.End = tapeEnd ? Ending::TapeEnd : Ending::Halt;
                out.Steps = tapeEnd ? shown : shown + 1;
                break;
            }
            shown = state_.StepCount;
            stateColumn = state_.StateColumn;
            if (!engine_.StepAfterWait()) {
                out.End = Ending::Halt;
                out.Steps = shown;
                break;
            }
            if (shown >= request.StepLimit) {
                out.End = Ending::StepLimit;
                out.Steps = shown;
                engine_.FinishRun();
                break;
            }
        }
        engine_.LeaveLoop();
        out.Head = state_.HeadCell();
        out.State = stateColumn - 1;
        out.Tape = document.Tape();
        std::replace(out.Tape.begin(), out.Tape.end(), '\0', ' ');
        return out;
    }

private:
    MachineState state_;
    StepEngine engine_;
};

// The compiled engine, with loop detection.
class FastRunner : public CaseRunner {
public:
    explicit FastRunner(const CheckProgram& program)
        : CaseRunner(program.Alphabet), program_(CompileProgram(program.Cells, program.StateCount, NoMarks(), program.Alphabet))
    {
    }

    RunOutcome Run(const RunRequest& request) override
    {
        Configuration config = StartConfiguration(request.Tape, request.Start, 0);
        RunOptions options;
        options.MaxSteps = request.StepLimit;
        options.DetectLoops = true;
        options.Cancel = request.Cancel;
        const RunResult run = RunMachine(program_, config, options);

        RunOutcome out;
        switch (run.Ending) {
        case RunEnding::TapeEnd: out.End = Ending::TapeEnd; break;
        case RunEnding::Loop: out.End = Ending::Loop; break;
        case RunEnding::StepLimit: out.End = Ending::StepLimit; break;
        // The window ends these as it ends at a cell without a command.
        default: out.End = Ending::Halt; break;
        }
        out.Steps = config.StepCount;
        out.Head = config.Head;
        out.State = config.CellState >= 0 ? config.CellState : config.State;
        out.LoopStart = run.LoopStart;
        out.LoopPeriod = run.LoopPeriod;
        out.Tape.assign(config.Tape.begin(), config.Tape.end());
        std::replace(out.Tape.begin(), out.Tape.end(), '\0', ' ');
        return out;
    }

private:
    static StopMarks NoMarks()
    {
        StopMarks marks;
        marks.FreeAll();
        return marks;
    }

    Program program_;
};

}  // namespace

std::unique_ptr<CaseRunner> MakeCaseRunner(const CheckProgram& program) { return std::make_unique<FastRunner>(program); }

std::unique_ptr<CaseRunner> MakeStepEngineRunner(const CheckProgram& program)
{
    return std::make_unique<StepEngineRunner>(program);
}
