#pragma once

#include "Command.h"
#include "StopMarks.h"
#include "TapeAlphabet.h"
#include "UndoStack.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class MessageSink;

// One cell of the program table. A cell is checked when it holds nothing or
// a command in its canonical text; anything else is text the user has typed
// and not yet left (or a file's text before loading checks it).
struct ProgramCell {
    std::string Text;
    // The command the text reads as against the alphabet; the next state is
    // not checked against the table.
    std::optional<::Command> Command;
    // The text is the command's canonical text in the document's alphabet
    // (or empty); the document sets it whenever it reads the text.
    bool Canonical = true;

    bool Checked() const { return Canonical; }
    friend bool operator==(const ProgramCell&, const ProgramCell&) = default;
};

// The two texts of a machine: the task statement above the tape and the
// comments beside the table.
enum class DocumentText { Task = 0, Comment = 1 };

// The tape memory as the document keeps it: whether it has been filled and
// its written cells.
struct BufferContent {
    bool Valid = false;
    std::vector<char> Symbols;
    std::vector<int32_t> Positions;
    friend bool operator==(const BufferContent&, const BufferContent&) = default;
};

// What an operation changed, for the views of the document.
struct DocumentChange {
    enum Kind {
        Cell,     // A = state, B = symbol
        States,   // the number of states; cells beyond it are gone
        TapeCell, // A = tape cell
        Start,    // the start cell (the carriage between runs)
        Marks,
        Text,     // A = DocumentText
        Buffer,   // the tape memory or its buttons
        Alphabet, // the symbols: the table's rows, and the tape's codes with them
    };
    Kind What;
    int32_t A = -1;
    int32_t B = -1;
};

// The machine as data: the alphabet, the program table as commands keyed by
// (state, symbol), the stop marks, the tape with its start cell, the two
// texts and the tape memory with the states of its buttons. Every change
// goes through a named operation that tells the watchers what changed.
//
// The history: what the operations change since the last commit is one
// action. Commit names it and puts it on the history, Undo and Redo take
// actions back and do them again. A run is no edit: between OpenRun and
// CloseRun commits join the run, and closing it puts what the run left
// changed on the history as one action, or nothing when the run left the
// machine as it found it (Return).
//
// What a window shows besides (the current cells, scrolling, the speed, a
// run's position in the table) is the window's.
class MachineDocument {
public:
    using Watcher = std::function<void(const DocumentChange&)>;

    MachineDocument();
    ~MachineDocument();
    MachineDocument(const MachineDocument&) = delete;
    MachineDocument& operator=(const MachineDocument&) = delete;

    // Reading ---------------------------------------------------------------
    const TapeAlphabet& Alphabet() const { return alphabet_; }
    int32_t SymbolCount() const { return alphabet_.Size(); }
    int32_t StateCount() const { return states_; }
    // An address outside the table reads as an empty cell.
    const ProgramCell& Cell(int32_t state, int32_t symbol) const;
    const std::optional<::Command>& CommandAt(int32_t state, int32_t symbol) const { return Cell(state, symbol).Command; }
    // The symbol row of a tape symbol's code (the empty cell's row for a
    // blank or '\0'), or -1.
    int32_t SymbolIndex(char symbol) const;
    const ::StopMarks& StopMarks() const { return marks_; }
    // One byte per cell, a symbol's code (TapeAlphabet); '\0' is a cell with
    // nothing written.
    const std::string& Tape() const { return tape_; }
    int32_t TapeLength() const { return static_cast<int32_t>(tape_.size()); }
    int32_t StartCell() const { return start_; }
    const std::string& Text(DocumentText which) const { return texts_[static_cast<size_t>(which)]; }
    const BufferContent& Buffer() const { return buffer_; }
    // TBSaveLenta, TBRestoreLenta, TBShowLenta, TBClearLenta.
    const std::array<bool, 4>& BufferButtons() const { return buttons_; }

    // Operations --------------------------------------------------------------
    // The text as typed; the cell is checked when it is left.
    void SetCellText(int32_t state, int32_t symbol, std::string text);
    // The check of a cell left or loaded: a good command takes its canonical
    // text; anything else is reported, and the cell emptied and unmarked.
    void CheckCell(int32_t state, int32_t symbol, MessageSink& sink);
    // At least one state; removed states take their cells along.
    void SetStateCount(int32_t count);
    void ClearTable();
    void ClearState(int32_t state);
    void ClearSymbol(int32_t symbol);
    // '\0' (or an empty text) writes nothing there, and so does the blank.
    void SetTapeSymbol(int32_t cell, char symbol);
    void ClearTape();
    void SetTape(const std::string& cells);
    void SetStartCell(int32_t cell);
    void SetStopMarks(const ::StopMarks& marks);
    // Marks or unmarks a command cell, as the stop-mark button does: an empty
    // cell is left alone; a 101st mark is not stored (slots that mark no cell
    // of the table, or a cell twice, make room).
    void ToggleStopMark(int32_t state, int32_t symbol);
    void SetText(DocumentText which, std::string text);
    void SetBuffer(BufferContent buffer);
    void SetBufferButtons(const std::array<bool, 4>& buttons);
    // The symbols change: each row goes with its symbol, a symbol no longer
    // there takes its row's commands, its cells on the tape and in the memory
    // and its stop marks along, and every cell's text is read again in the
    // new alphabet (a command writing a symbol gone is a cell to check).
    void SetAlphabet(const TapeAlphabet& alphabet);
    // Whether the row of a symbol holds any text: what SetAlphabet would take.
    bool SymbolRowUsed(int32_t symbol) const;
    // The new machine: the alphabet "0", "1", Q0 to Q3 empty, an empty tape starting at cell 10, no
    // marks, empty texts, an empty memory; a new history.
    void New();

    int Watch(Watcher watcher);
    void Unwatch(int id);

    // History ------------------------------------------------------------------
    // Ends the action: what changed since the last commit goes on the history
    // under this name. Actions with the same nonzero merge key in a row are
    // one (typing in a text). False when nothing changed, or a run is open.
    bool Commit(const std::string& name, int mergeKey = 0);
    // Whether anything changed since the last commit.
    bool HasPending() const;
    bool CanUndo() const { return !runOpen_ && (history_.CanUndo() || HasPending()); }
    bool CanRedo() const { return !runOpen_ && !HasPending() && history_.CanRedo(); }
    std::string UndoText() const;
    std::string RedoText() const;
    void Undo();
    void Redo();
    const UndoStack& History() const { return history_; }
    void SetHistoryChanged(std::function<void()> hook);
    // The name of what changed without a commit when it becomes an action of
    // its own (before an undo, a run, a save): the front end's word for it.
    void SetPendingName(std::string name) { pendingName_ = std::move(name); }

    // A run opens: until CloseRun, what changes is the run's.
    void OpenRun();
    void CloseRun(const std::string& name);
    bool RunOpen() const { return runOpen_; }

    // Loading fills a new machine with the operations and then starts its
    // history; nothing is recorded in between.
    void BeginLoad();
    // A fresh history, clean, at the machine as it stands.
    void StartHistory();
    // The machine as it stands is the saved one; an open run is closed first.
    void MarkSaved(const std::string& runName);
    // Differs from what was last made new, loaded or saved.
    bool Changed() const { return HasPending() || !history_.IsClean(); }

    // Count the changes of the program table (its cells and states) and of
    // the tape, whoever made them, so that what is derived from them (a
    // run's record) can tell whether they were edited since.
    uint64_t TableRevision() const { return tableRevision_; }
    uint64_t TapeRevision() const { return tapeRevision_; }

private:
    friend class DocumentEdit;

    // The whole table, where an action changes its shape by symbols.
    struct TableImage {
        TapeAlphabet Alphabet;
        int32_t States = 0;
        std::vector<std::string> Texts;  // state by state, a text per symbol
    };
    TableImage ImageOfBaseTable() const;
    void PutTable(const TableImage& image);

    struct Baseline {
        std::optional<TableImage> Table;  // set once the alphabet changed since the last commit
        int32_t States = 0;
        std::unordered_map<int64_t, ProgramCell> Cells;  // the first value of each cell written
        std::string Tape;
        int32_t Start = 0;
        ::StopMarks Marks;
        std::array<std::string, 2> Texts;
        BufferContent Buffer;
        std::array<bool, 4> Buttons{};
    };

    static int64_t Key(int32_t state, int32_t symbol) { return (static_cast<int64_t>(state) << 16) | symbol; }
    ProgramCell& At(int32_t state, int32_t symbol) { return cells_[static_cast<size_t>(state) * static_cast<size_t>(alphabet_.Size()) + static_cast<size_t>(symbol)]; }
    void Remember(int32_t state, int32_t symbol);
    void PutCell(int32_t state, int32_t symbol, ProgramCell cell);
    void Rebase();
    void Notify(const DocumentChange& change);
    std::unique_ptr<class DocumentEdit> PendingEdit(const std::string& name, int mergeKey);

    TapeAlphabet alphabet_;
    int32_t states_ = 0;
    std::vector<ProgramCell> cells_;  // state by state, a cell per symbol
    ::StopMarks marks_;
    std::string tape_;
    int32_t start_ = 0;
    std::array<std::string, 2> texts_;
    BufferContent buffer_;
    std::array<bool, 4> buttons_{};

    UndoStack history_;
    Baseline base_;
    bool recording_ = true;
    std::string pendingName_;
    bool runOpen_ = false;
    uint64_t tableRevision_ = 0;
    uint64_t tapeRevision_ = 0;

    std::vector<std::pair<int, Watcher>> watchers_;
    int nextWatcher_ = 1;
};
