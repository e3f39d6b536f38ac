#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One undoable action. It is pushed after it has been carried out, so the
// stack calls Undo first and Redo only after an Undo.
class UndoCommand {
public:
    virtual ~UndoCommand() = default;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    // What the action did, as the edit menu names it: "очистка таблицы".
    virtual std::string Text() const = 0;
    // Takes in `next`, pushed right after this command, when the two are one
    // action for the user (typing in a text); true when it did.
    virtual bool MergeWith(const UndoCommand& /*next*/) { return false; }
    // The memory the command holds, for the history's figure.
    virtual size_t Bytes() const { return sizeof(*this); }
};

// The history of actions with its clean index: the index at which the
// machine is as it was last saved, loaded or made new. No Qt, so that every
// front end of the machine shares it.
class UndoStack {
public:
    static constexpr size_t kDefaultLimit = 1000;

    explicit UndoStack(size_t limit = kDefaultLimit);

    // Adds a command already carried out; the actions that could be redone
    // are dropped. Beyond the limit the oldest action goes.
    void PushDone(std::unique_ptr<UndoCommand> command);

    bool CanUndo() const { return index_ > 0; }
    bool CanRedo() const { return index_ < commands_.size(); }
    // The name of the action Undo (Redo) would take back (do again); empty when none.
    std::string UndoText() const;
    std::string RedoText() const;
    void Undo();
    void Redo();

    size_t Index() const { return index_; }
    // Which action Undo would take back (Redo do again): a number of its own
    // that no other action of the stack's life gets; 0 when none. A front end
    // keeps by it what belongs to an action beside the machine.
    uint64_t UndoSerial() const { return CanUndo() ? serials_[index_ - 1] : 0; }
    uint64_t RedoSerial() const { return CanRedo() ? serials_[index_] : 0; }
    size_t Count() const { return commands_.size(); }
    size_t Limit() const { return limit_; }

    // The machine as it stands now is the saved one.
    void SetClean();
    // True while the index is where SetClean left it.
    bool IsClean() const { return clean_ == static_cast<long long>(index_); }
    // Drops every action; the empty history is clean.
    void Clear();

    // Called after every change of the index, the actions or the clean index.
    void SetChanged(std::function<void()> hook) { changed_ = std::move(hook); }

    // The memory the actions hold.
    size_t Bytes() const;

private:
    void Changed()
    {
        if (changed_)
            changed_();
    }

    std::vector<std::unique_ptr<UndoCommand>> commands_;
    std::vector<uint64_t> serials_;  // one per command
    uint64_t lastSerial_ = 0;
    size_t index_ = 0;
    // -1 when no index reaches the saved machine any more.
    long long clean_ = 0;
    size_t limit_;
    std::function<void()> changed_;
};
