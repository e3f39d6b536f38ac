#pragma once

#include "FastEngine.h"
#include "RunHost.h"
#include "RunRecord.h"
#include "TableEditing.h"

#include <cstdint>

class MachineDocument;
struct MachineState;
enum class MessageId;

// Carries out the machine's program on the main tape, one step at a time,
// reading the head cell and the command of its table cell afresh from the
// machine's document at every step. Its steps write the document's tape and
// carriage; whether they are an edit is the document's run to say.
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
    StepEngine(MachineState& state, RunHost& host);
    // A run with no window: the same steps, on the document alone. It
    // switches no command, shows no message, cell or status and waits for
    // nothing; LoopEnding says how each loop ended.
    explicit StepEngine(MachineState& state);
    ~StepEngine();
    StepEngine(const StepEngine&) = delete;
    StepEngine& operator=(const StepEngine&) = delete;

    void BeginRun();
    void RunSteps();
    void FinishRun();
    void ReturnTape();

    RunPhase Phase() const { return phase_; }
    // How the step loop ended last: NoCommand, TapeEnd, ForeignSymbol or
    // MissingState when it closed the run, Cancelled at a break, StopMark at
    // a stop mark; Running while it goes on.
    RunEnding LoopEnding() const { return ending_; }
    // The run worker holds the run from its start until it has handed over
    // its closing actions: the run is running also before its loop begins
    // and after it has left it.
    void HoldRun(bool held);

    // The symbol that the next step writes: an alphabet symbol or a blank.
    char PendingSymbol() const { return pendingSymbol_; }
    // An instant run hands back the command it left pending.
    void SetPendingSymbol(char symbol) { pendingSymbol_ = symbol; }
    MachineDocument& Document() const;
    // The cell whose command the latest step carried out; column -1 after a
    // run's first step, and once the run has moved on by other means (an
    // instant run, a step back), which do not say which command came last.
    // What a diagram shows as the arrow just taken.
    CellAddress TakenCell() const;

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

    // The run has met a cell without a command where its text is no command
    // in the alphabet (a command writing a symbol removed since): the cell
    // is checked as leaving it would check it, told and emptied, before the
    // run ends there. Nothing without a window.
    void CheckCellMet();

    // The run's record: every step of the open run, or of the run just
    // closed, until Return or the next run. Read on the UI thread.
    const RunRecord& Record() const { return record_; }
    // Whether Step back has a step to undo now.
    bool CanStepBack();
    // Undoes one step: the machine as it was a step before, the run open
    // and suspended. A run closed at the tape's end first gets back the
    // symbol its last step wrote.
    void StepBack();
    // Takes the machine to a step of the record, back or forward, as Step
    // back or Step would; false when the record does not hold it.
    bool GoToStep(int64_t step);
    // The tape or the table may have been edited: an edit cuts the record,
    // so no step from before it can be undone.
    void CheckEdits();
    // Return, New and loading a machine forget the run.
    void ClearRecord();
    // Takes over the record of steps made elsewhere (the instant run, which
    // records on its own thread into a record of its own), once the document
    // holds where those steps ended; the old record goes into `record`.
    void AdoptRecord(RunRecord& record);
    // Every run records its steps; a benchmark switches it off to measure
    // what recording costs.
    bool RecordSteps = true;

private:
    StepEngine(MachineState& state, RunHost* host);
    // The window's side of a run, where there is a window.
    void Switch(RunCommand command, bool enabled);
    bool IsOn(RunCommand command) const;
    void Tell(MessageId id);
    void ShowStatus();
    void ShowCell();
    void ShowHead();
    // Writes the pending symbol at the carriage as typing would.
    void WriteAtHead(char symbol);
    // The run ends at a step that has no table cell to show.
    void EndWithoutCell(RunEnding ending);
    // Reads the command of the cell shown into the pending fields; false
    // when the cell holds none.
    bool ReadPending();
    void SyncRevisions();
    void UpdateStepBack();
    // Opens the run closed last again, suspended, for a step back.
    void Reopen();
    // Turns off the controls that would change the machine under a run,
    // keeping the tape buttons' states for the run's end.
    void LockForRun();
    void SetPhase(RunPhase phase);
    RunRecord::TapeBytes TapeBytes() const;

    // The record keeps the symbols "0" and "1" only.
    bool Recording() const;

    MachineState& state_;
    RunHost* host_;
    int watch_ = 0;
    char pendingSymbol_ = ' ';
    CellAddress taken_;
    int64_t takenStep_ = -1;  // the step count taken_ belongs to
    bool savedSetStart_ = false;
    bool savedSetPause_ = false;
    // Whether any stop mark was set when the loop began. No mark can be set
    // while the loop runs (the table and its stop-mark button are locked;
    // marks are only ever freed then), so a loop that began without marks
    // skips the scan of the 100 slots at every step.
    bool marksInUse_ = true;

    RunRecord record_;
    // The loop runs, or the record moves the machine: the document changes by
    // the engine's own hand, which is no edit.
    bool looping_ = false;
    bool moving_ = false;
    RunPhase phase_ = RunPhase::Idle;
    RunEnding ending_ = RunEnding::Running;
    bool workerHolds_ = false;
    // Taken to a step whose command cell holds no command: the next step
    // closes the run, as that step did.
    bool noPending_ = false;
};
