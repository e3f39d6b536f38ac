#pragma once

#include "EditNames.h"
#include "TableClipboard.h"

#include <cstdint>

class MachineDocument;
class MessageSink;

// What the table's commands need of the window: where the table's current
// cell is, the edits of the history around each command, and the stop mark
// shown once it changed.
class TableViews {
public:
    virtual ~TableViews() = default;
    // The current cell in the document's terms: its state and its symbol.
    virtual int32_t CurrentState() const = 0;
    virtual int32_t CurrentSymbol() const = 0;
    // Around each command: what changes between them is one action.
    virtual void BeginEdit(bool withTyping) = 0;
    virtual void CommitEdit(EditName name) = 0;
    virtual void StopMarkChanged() = 0;
    // The table's menu offers to paste what was copied last.
    virtual void ShowPasteItem(PasteItem item) = 0;
};

// The program table's commands over the document: the check of the cell on
// Enter, the stop mark, adding and removing a state, the clears, copying and
// pasting a state's column or a symbol's row. The form's handlers call these.
class Form1Table {
public:
    Form1Table(MachineDocument& document, TableViews& views) : document_(document), views_(views) {}

    // Enter checks the cell typed into, as leaving it does.
    void CheckCurrentCell(MessageSink& sink);
    void ToggleStopMark();
    void AddState();
    // Q0 stays: the document keeps at least one state.
    void RemoveState();
    void ClearTable();
    void ClearState();
    void ClearSymbol();
    // The current cell's column or row to the table clipboard, and back.
    void CopyState();
    void CopySymbol();
    void PasteState();
    void PasteSymbol();

private:
    MachineDocument& document_;
    TableViews& views_;
};
