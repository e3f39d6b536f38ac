#include "RunRecord.h"

#include <algorithm>
#include <cstring>

RunRecord::RunRecord() = default;
RunRecord::~RunRecord() = default;

void RunRecord::Clear()
{
    chunks_.clear();
    last_ = nullptr;
    position_ = end_ = 0;
    minCell_ = maxCell_ = maxState_ = -1;
    tail_ = {};
    ++revision_;
}

void RunRecord::Begin(const TapeBytes& tape, int32_t head, int32_t state, int64_t step)
{
    Clear();
    tape_ = tape;
    head_ = head;
    state_ = endState_ = state;
    position_ = end_ = step;
    minCell_ = maxCell_ = head;
    maxState_ = state;
    NewChunk();
}

void RunRecord::NewChunk()
{
    auto chunk = std::make_unique<Chunk>();
    chunk->FirstStep = position_;
    chunk->Tape = tape_;
    chunk->Head = head_;
    chunk->State = state_;
    chunks_.push_back(std::move(chunk));
    if (chunks_.size() > static_cast<size_t>(kMaxChunks))
        chunks_.erase(chunks_.begin());
    last_ = chunks_.back().get();
}

void RunRecord::MakeRoom(int32_t oldState)
{
    if (last_->Capacity < kChunkSteps) {
        Grow(*last_);
        return;
    }
    // A new chunk at the cursor's configuration, the one before this step.
    state_ = oldState;
    NewChunk();
    Grow(*last_);
}

void RunRecord::Settle(int32_t state)
{
    if (IsEmpty())
        return;
    state_ = endState_ = state;
    end_ = position_;
    Note(head_, state);
    ++revision_;
}

void RunRecord::UndoLastIntoTail()
{
    if (IsEmpty() || position_ <= FirstStep())
        return;
    if (last_->Count == 0 && chunks_.size() > 1) {
        chunks_.pop_back();
        last_ = chunks_.back().get();
    }
    const int32_t i = --last_->Count;
    const uint16_t change = last_->Changes[i];
    const int32_t cell = CellOf(change);
    tape_[static_cast<size_t>(cell)] = OldOf(change);
    head_ = cell;
    state_ = endState_ = last_->OldState(i);
    --position_;
    end_ = position_;
    tail_ = {cell, OldOf(change), NewOf(change)};
    ++revision_;
}

void RunRecord::Grow(Chunk& chunk)
{
    // The first chunk grows from small, so a short run costs little; later
    // chunks are known to fill.
    const int32_t capacity =
        chunks_.size() > 1 ? kChunkSteps : std::min(kChunkSteps, std::max(1024, chunk.Capacity * 2));
    auto changes = std::make_unique<uint16_t[]>(static_cast<size_t>(capacity));
    if (chunk.Count > 0)
        std::memcpy(changes.get(), chunk.Changes.get(), sizeof(uint16_t) * static_cast<size_t>(chunk.Count));
    chunk.Changes = std::move(changes);
    if (chunk.WideStates) {
        auto states = std::make_unique<uint32_t[]>(static_cast<size_t>(capacity));
        std::memcpy(states.get(), chunk.WideStates.get(), sizeof(uint32_t) * static_cast<size_t>(chunk.Count));
        chunk.WideStates = std::move(states);
    } else {
        auto states = std::make_unique<uint16_t[]>(static_cast<size_t>(capacity));
        if (chunk.Count > 0)
            std::memcpy(states.get(), chunk.States.get(), sizeof(uint16_t) * static_cast<size_t>(chunk.Count));
        chunk.States = std::move(states);
    }
    chunk.Capacity = capacity;
}

void RunRecord::Widen(Chunk& chunk)
{
    if (chunk.WideStates)
        return;
    chunk.WideStates = std::make_unique<uint32_t[]>(static_cast<size_t>(chunk.Capacity));
    for (int32_t i = 0; i < chunk.Count; ++i)
        chunk.WideStates[i] = chunk.States[i];
    chunk.States.reset();
}

void RunRecord::Push(int32_t cell, uint8_t oldSymbol, uint8_t newSymbol, int move, int32_t oldState,
                     int32_t newState)
{
    if (IsEmpty())
        return;
    if (position_ < end_) {
        const size_t k = ChunkOf(position_);
        const Chunk& chunk = *chunks_[k];
        const auto i = static_cast<int32_t>(position_ - chunk.FirstStep);
        const int32_t stateAfter = i + 1 < chunk.Count          ? chunk.OldState(i + 1)
                                   : k + 1 < chunks_.size() ? chunks_[k + 1]->State
                                                             : endState_;
        if (i < chunk.Count && chunk.Changes[i] == Pack(cell, oldSymbol, newSymbol, move) &&
            chunk.OldState(i) == oldState && stateAfter == newState) {
            SetPosition(position_ + 1);
            return;
        }
        TruncateAtPosition();
    }
    tail_ = {};
    Append(cell, oldSymbol, newSymbol, move, oldState, newState);
}

void RunRecord::SetTailWrite(int32_t cell, uint8_t oldSymbol, uint8_t newSymbol)
{
    if (IsEmpty())
        return;
    TruncateAtPosition();
    tail_ = {cell, oldSymbol, newSymbol};
    ++revision_;
}

int64_t RunRecord::FirstStep() const { return IsEmpty() ? 0 : chunks_.front()->FirstStep; }

int64_t RunRecord::LastStep() const { return end_; }

size_t RunRecord::ChunkOf(int64_t step) const
{
    // The last chunk whose checkpoint is at or before the step.
    auto it = std::upper_bound(chunks_.begin(), chunks_.end(), step,
                               [](int64_t s, const std::unique_ptr<Chunk>& c) { return s < c->FirstStep; });
    return it == chunks_.begin() ? 0 : static_cast<size_t>(it - chunks_.begin() - 1);
}

void RunRecord::TruncateAtPosition()
{
    if (IsEmpty() || position_ >= end_)
        return;
    size_t k = ChunkOf(position_);
    // A chunk whose checkpoint is the cursor is kept, empty, unless an
    // earlier chunk ends there.
    if (k > 0 && chunks_[k]->FirstStep == position_)
        --k;
    chunks_.resize(k + 1);
    last_ = chunks_.back().get();
    last_->Count = static_cast<int32_t>(position_ - last_->FirstStep);
    end_ = position_;
    endState_ = state_;
    ++revision_;
}

void RunRecord::SetPosition(int64_t step)
{
    if (IsEmpty())
        return;
    step = std::clamp(step, FirstStep(), end_);
    if (step == position_)
        return;
    if (step < position_)
        tail_ = {};
    Reader reader(*this);
    reader.Seek(step);
    tape_ = reader.Tape();
    head_ = reader.Head();
    state_ = reader.State();
    position_ = step;
    ++revision_;
}

size_t RunRecord::MemoryBytes() const
{
    size_t bytes = sizeof(*this);
    for (const auto& chunk : chunks_) {
        bytes += sizeof(Chunk) + static_cast<size_t>(chunk->Capacity) * sizeof(uint16_t);
        bytes += static_cast<size_t>(chunk->Capacity) * (chunk->WideStates ? sizeof(uint32_t) : sizeof(uint16_t));
    }
    return bytes;
}

bool RunRecord::Reader::Seek(int64_t step)
{
    const RunRecord& r = record_;
    if (r.IsEmpty() || step < r.FirstStep() || step > r.end_)
        return false;
    // Forwards within the chunk read last; from a checkpoint otherwise.
    const size_t k = r.ChunkOf(step);
    if (revision_ != r.revision_ || k != chunk_ || step < step_ || k >= r.chunks_.size()) {
        const Chunk& c = *r.chunks_[k];
        chunk_ = k;
        tape_ = c.Tape;
        head_ = c.Head;
        state_ = c.State;
        index_ = 0;
        step_ = c.FirstStep;
        revision_ = r.revision_;
    }
    const Chunk& c = *r.chunks_[chunk_];
    const auto target = static_cast<int32_t>(step - c.FirstStep);
    for (; index_ < target; ++index_) {
        const uint16_t change = c.Changes[index_];
        const int32_t cell = CellOf(change);
        tape_[static_cast<size_t>(cell)] = NewOf(change);
        head_ = cell + MoveOf(change);
    }
    // The state at a step is the old state of the step after it.
    if (index_ < c.Count)
        state_ = c.OldState(index_);
    else if (chunk_ + 1 < r.chunks_.size())
        state_ = r.chunks_[chunk_ + 1]->State;
    else
        state_ = r.endState_;
    step_ = step;
    return true;
}
