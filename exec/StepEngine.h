#pragma once

#include "RunHost.h"
#include "TableEditing.h"

#include <cstdint>

class Grid;
struct MachineState;

// Carries out the machine's program on the main tape, one step at a time,
// reading the head cell and the command cell afresh at every step.
//
// A step is split around its wait so that the run worker can hand each half
// to the UI thread: StepBeforeWait applies the pending command and shows the
// cell to execute, StepAfterWait reads its command and tests for the end of
// the loop. RunSteps does the whole loop inline, for a single step.
//
// Two cases have no table cell to show, and both end the run as a cell
// without a command does (FinishRun, "Программа выполнена"), after the
// pending command has been carried out: a head cell holding a character that
// is not in the alphabet, and a state whose column is not in the table
// (columns removed after the command was written, or Q1 missing altogether).
class StepEngine {
public:
    StepEngine(MachineState& state, Grid& table, RunHost& host);

    void BeginRun();
    void RunSteps();
    void FinishRun();
    void ReturnTape();

    // The symbol that the next step writes: an alphabet symbol or a blank.
    char PendingSymbol() const { return pendingSymbol_; }
    // An instant run hands back the command it left pending.
    void SetPendingSymbol(char symbol) { pendingSymbol_ = symbol; }
    Grid& Table() const { return table_; }
    // The cell whose command the latest step carried out; column -1 after a
    // run's first step. What a diagram shows as the arrow just taken.
    CellAddress TakenCell() const { return taken_; }

    // The halves of RunSteps, in the order EnterLoop, then per step
    // StepBeforeWait, the wait, StepAfterWait, and LeaveLoop on every way out.
    void EnterLoop();
    // False when the step closed the run; the loop ends.
    bool StepBeforeWait();
    // False when the loop ends: the run closed, a break was asked or a stop
    // mark was reached.
    bool StepAfterWait();
    void LeaveLoop();

    // The wait of a step at the speed chosen now: SpeedLevel² × 200 ms.
    int WaitMilliseconds() const;

private:
    // The run ends at a step that has no table cell to show.
    void EndWithoutCell();

    MachineState& state_;
    Grid& table_;
    RunHost& host_;
    char pendingSymbol_ = ' ';
    CellAddress taken_;
    bool savedSetStart_ = false;
    bool savedSetPause_ = false;
    // Whether any stop mark was set when the loop began. No mark can be set
    // while the loop runs (the table and its stop-mark button are locked;
    // marks are only ever freed then), so a loop that began without marks
    // skips the scan of the 100 slots at every step.
    bool marksInUse_ = true;
};
