#include "UndoStack.h"

#include <algorithm>

UndoStack::UndoStack(size_t limit) : limit_(std::max<size_t>(limit, 1)) {}

void UndoStack::PushDone(std::unique_ptr<UndoCommand> command)
{
    if (!command)
        return;
    if (index_ < commands_.size()) {
        commands_.erase(commands_.begin() + static_cast<std::ptrdiff_t>(index_), commands_.end());
        serials_.resize(index_);
        if (clean_ > static_cast<long long>(index_))
            clean_ = -1;
    }
    // Joining the latest action would lose the saved machine when the
    // history stands at it.
    if (index_ > 0 && !IsClean() && commands_[index_ - 1]->MergeWith(*command)) {
        Changed();
        return;
    }
    commands_.push_back(std::move(command));
    serials_.push_back(++lastSerial_);
    ++index_;
    if (commands_.size() > limit_) {
        commands_.erase(commands_.begin());
        serials_.erase(serials_.begin());
        --index_;
        if (clean_ >= 0)
            --clean_;
    }
    Changed();
}

std::string UndoStack::UndoText() const { return CanUndo() ? commands_[index_ - 1]->Text() : std::string(); }

std::string UndoStack::RedoText() const { return CanRedo() ? commands_[index_]->Text() : std::string(); }

void UndoStack::Undo()
{
    if (!CanUndo())
        return;
    --index_;
    commands_[index_]->Undo();
    Changed();
}

void UndoStack::Redo()
{
    if (!CanRedo())
        return;
    commands_[index_]->Redo();
    ++index_;
    Changed();
}

void UndoStack::SetClean()
{
    clean_ = static_cast<long long>(index_);
    Changed();
}

void UndoStack::Clear()
{
    commands_.clear();
    serials_.clear();
    index_ = 0;
    clean_ = 0;
    Changed();
}

size_t UndoStack::Bytes() const
{
    size_t bytes = commands_.capacity() * sizeof(commands_[0]);
    for (const auto& command : commands_)
        bytes += command->Bytes();
    return bytes;
}
