#pragma once

#include "ProgramValues.h"
#include "TapeAlphabet.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// What a run did, step by step, so that it can be undone and drawn.
//
// A step changes one cell (the one under the head, written with the pending
// symbol), moves the head by at most one cell and changes the state. The
// record keeps, per step, the cell written with its old and new symbol, the
// move and the old state: one 32-bit word a step while state columns fit 16
// bits (another four bytes a step for a chunk that meets a wider one). The
// word holds a symbol in two bits, enough for "0", "1", an empty cell and a
// foreign symbol; a chunk that meets a symbol beyond them keeps both symbols
// of every step in a lane of its own, two bytes a step, so a run over an
// alphabet of more than two symbols costs six bytes a step.
// Steps are kept in chunks of kChunkSteps, each opening with a checkpoint of
// the whole tape, so the configuration at any kept step is found from the
// nearest checkpoint without replaying the run from its start. Past
// kMaxChunks chunks the oldest is dropped. Chunks are allocated as the run
// reaches them, so a short run costs one chunk.
//
// Steps are numbered as the run counts them (the first step is 1). The
// record runs from FirstStep() to LastStep() and has a cursor, Position(),
// at the step the machine is at: stepping back moves the cursor and keeps
// the steps after it, which a run taking the same road again walks through.
class RunRecord {
public:
    // Symbol codes on the record's tapes: an empty cell, then the alphabet's
    // symbols in order (for "0", "1": Zero and One), then a foreign symbol:
    // Other while the alphabet has two symbols at most, else WideOther.
    static constexpr uint8_t Empty = 0, Zero = 1, One = 2, Other = 3, WideOther = 255;

    // The symbols the codes stand for; the one-byte texts "0", "1" unless a
    // run over another alphabet sets its own before it begins.
    TapeAlphabet Alphabet;
    uint8_t OtherCode() const { return Alphabet.Size() <= 2 ? Other : WideOther; }
    // The code of a tape cell's character in Alphabet (a blank or the blank
    // symbol is an empty cell), and the character that writes a code back.
    uint8_t CodeOfChar(char c) const
    {
        if (c == '\0' || c == ' ')
            return Empty;
        if (!Alphabet.IsSymbolCode(c))
            return OtherCode();
        return Alphabet.Stored(c) == '\0' ? Empty : static_cast<uint8_t>(Alphabet.IndexOfCode(c) + 1);
    }
    uint8_t CodeOfText(const std::string& text) const { return text.empty() ? Empty : CodeOfChar(text.front()); }
    char CharOfCode(uint8_t code) const
    {
        return code >= 1 && code <= Alphabet.Size() ? Alphabet.Code(code - 1) : ' ';
    }

    // A chunk of 2 MiB, one large page of the system where it gives them.
    static constexpr int32_t kChunkSteps = 1 << 19;
    // 16,777,216 steps: 64 MiB at four bytes a step, 96 MiB at six over a wide alphabet.
    static constexpr int32_t kMaxChunks = 32;
    static constexpr int64_t kMaxSteps = static_cast<int64_t>(kChunkSteps) * kMaxChunks;

    using TapeBytes = std::array<uint8_t, kTapeLength>;

    // The code of a tape cell's text.
    static uint8_t Code(char first)
    {
        switch (first) {
        case '\0':
        case ' ': return Empty;
        case '0': return Zero;
        case '1': return One;
        default: return Other;
        }
    }
    static uint8_t CodeOf(const char* text, size_t size) { return size == 0 ? Empty : Code(text[0]); }
    // The character that writes a code back onto a tape (a blank empties).
    static char Symbol(uint8_t code) { return code == Zero ? '0' : code == One ? '1' : ' '; }

    RunRecord();
    ~RunRecord();
    RunRecord(const RunRecord&) = delete;
    RunRecord& operator=(const RunRecord&) = delete;

    void Clear();
    // Exchanges two records whole: a run on another thread records into its
    // own and hands it over on the thread that reads it.
    void Swap(RunRecord& other) noexcept;
    bool IsEmpty() const { return chunks_.empty(); }

    // Starts the record at a step with the machine as it is then.
    void Begin(const TapeBytes& tape, int32_t head, int32_t state, int64_t step);

    // One step from the cursor: `cell` (the head's cell) was written from
    // oldSymbol to newSymbol, the head moved by move (-1, 0, 1) and the state
    // went from oldState to newState. Where the cursor is behind the last
    // step and the step is the one recorded there, the cursor just moves on;
    // a different step drops the steps after the cursor first.
    void Push(int32_t cell, uint8_t oldSymbol, uint8_t newSymbol, int move, int32_t oldState, int32_t newState);
    // The same at the end of the record, the cursor there.
    inline void Append(int32_t cell, uint8_t oldSymbol, uint8_t newSymbol, int move, int32_t oldState,
                       int32_t newState);
    // The change alone, at the end of the record with the cursor there;
    // Settle, after the last, puts the state at the end in place.
    inline void AppendChange(int32_t cell, uint8_t oldSymbol, uint8_t newSymbol, int move, int32_t oldState);
    void Settle(int32_t state);

    // The instant run's way in: it writes whole steps (Word) into the room
    // that Room gives, from `count` up to `capacity`, and hands them over
    // with Commit before it asks for more room or settles. Only for state
    // columns that fit 16 bits.
    static uint32_t Word(int32_t cell, uint8_t oldSymbol, uint8_t newSymbol, int move, int32_t oldState)
    {
        return static_cast<uint32_t>(Pack(cell, oldSymbol, newSymbol, move)) | static_cast<uint32_t>(oldState) << 16;
    }
    uint32_t* Room(int32_t& count, int32_t& capacity);
    void Commit(int32_t count);
    // The same where the caller knows the tape after the steps: the record
    // takes it as it stands instead of replaying the steps' writes.
    void Commit(int32_t count, const TapeBytes& tape);
    // Drops the steps after the cursor.
    void DropAfterPosition() { TruncateAtPosition(); }
    // The last step was the one whose write found the tape's end.
    void UndoLastIntoTail();

    // A step that wrote its symbol and then found the head leaving the tape:
    // not a step of the run, but undone first.
    void SetTailWrite(int32_t cell, uint8_t oldSymbol, uint8_t newSymbol);
    bool HasTailWrite() const { return tail_.Cell >= 0; }
    int32_t TailCell() const { return tail_.Cell; }
    uint8_t TailOldSymbol() const { return tail_.Old; }
    uint8_t TailNewSymbol() const { return tail_.New; }
    void DropTailWrite() { tail_.Cell = -1; }

    int64_t FirstStep() const;
    int64_t LastStep() const;
    int64_t Position() const { return position_; }
    int64_t StepCount() const { return IsEmpty() ? 0 : LastStep() - FirstStep() + 1; }
    // Moves the cursor within the record (clamped).
    void SetPosition(int64_t step);

    // The configuration at the cursor, kept up to date as steps come.
    const TapeBytes& Tape() const { return tape_; }
    int32_t Head() const { return head_; }
    int32_t State() const { return state_; }

    // The cells the head has visited since the record began; -1 when empty.
    int32_t MinCell() const { return minCell_; }
    int32_t MaxCell() const { return maxCell_; }
    // The highest state column seen.
    int32_t MaxState() const { return maxState_; }
    // Changes whenever the record does, for a view that redraws on change.
    uint64_t Revision() const { return revision_; }

    // Bytes held by the steps and checkpoints now.
    size_t MemoryBytes() const;

    // The revisions of the tape and the table that the record has seen last;
    // other values mean they were edited since, and the record is cut.
    uint64_t TapeRevision = 0;
    uint64_t TableRevision = 0;

    struct TailWriteCell {
        int32_t Cell = -1;
        uint8_t Old = 0;
        uint8_t New = 0;
    };

    // Calls each(state) with the state column at every step of the record from
    // `from` on, in order: what a view following the run's states needs,
    // without the tapes a Reader rebuilds.
    template <class Each>
    void ForEachState(int64_t from, Each&& each) const;
    // Calls each(cell, oldSymbol, newSymbol, move, oldState) for every step
    // of the record, the first first.
    template <class Each>
    void ForEachStep(Each&& each) const;

    // Reads the configuration at any step of the record, fastest forwards.
    class Reader {
    public:
        explicit Reader(const RunRecord& record) : record_(record) {}
        // False when the step is outside the record.
        bool Seek(int64_t step);
        int64_t Step() const { return step_; }
        const TapeBytes& Tape() const { return tape_; }
        int32_t Head() const { return head_; }
        int32_t State() const { return state_; }

    private:
        const RunRecord& record_;
        TapeBytes tape_{};
        int64_t step_ = -1;
        size_t chunk_ = 0;
        int32_t index_ = 0;  // steps of the chunk applied
        int32_t head_ = 0;
        int32_t state_ = 0;
        uint64_t revision_ = ~uint64_t{0};
    };

private:
    struct Free {
        void operator()(uint32_t* p) const;
    };
    using Buffer = std::unique_ptr<uint32_t[], Free>;
    static Buffer Allocate(int32_t words);

    struct Chunk {
        int64_t FirstStep = 0;
        TapeBytes Tape{};
        int32_t Head = 0;
        int32_t State = 0;
        int32_t Count = 0;
        int32_t Capacity = 0;
        // cell (10 bits) | old symbol << 10 | new symbol << 12 | (move + 1) << 14 | old state << 16
        Buffer Steps;
        // The old states, once a state column passes 16 bits.
        Buffer WideStates;
        // Both symbols of each step (old | new << 8), two steps a word, once
        // a symbol passes the word's two bits.
        Buffer WideSymbols;

        uint16_t Change(int32_t i) const { return static_cast<uint16_t>(Steps[i]); }
        int32_t OldState(int32_t i) const
        {
            return WideStates ? static_cast<int32_t>(WideStates[i]) : static_cast<int32_t>(Steps[i] >> 16);
        }
        uint16_t Symbols(int32_t i) const { return static_cast<uint16_t>(WideSymbols[i >> 1] >> ((i & 1) * 16)); }
        void SetSymbols(int32_t i, uint8_t oldSymbol, uint8_t newSymbol)
        {
            const uint32_t shift = static_cast<uint32_t>(i & 1) * 16;
            uint32_t& w = WideSymbols[i >> 1];
            w = (w & ~(uint32_t{0xffff} << shift)) | (static_cast<uint32_t>(oldSymbol | newSymbol << 8) << shift);
        }
        uint8_t OldSymbol(int32_t i) const
        {
            return WideSymbols ? static_cast<uint8_t>(Symbols(i)) : OldOf(Change(i));
        }
        uint8_t NewSymbol(int32_t i) const
        {
            return WideSymbols ? static_cast<uint8_t>(Symbols(i) >> 8) : NewOf(Change(i));
        }
    };

    static uint16_t Pack(int32_t cell, uint8_t oldSymbol, uint8_t newSymbol, int move)
    {
        return static_cast<uint16_t>(cell | (oldSymbol & 3) << 10 | (newSymbol & 3) << 12 | (move + 1) << 14);
    }
    static int32_t CellOf(uint16_t c) { return c & 0x3ff; }
    static uint8_t OldOf(uint16_t c) { return (c >> 10) & 3; }
    static uint8_t NewOf(uint16_t c) { return (c >> 12) & 3; }
    static int MoveOf(uint16_t c) { return (c >> 14) - 1; }

    void NewChunk();
    void MakeRoom(int32_t oldState);
    void Grow(Chunk& chunk);
    // Commit's work, the tape's replay only when asked; false when no step came.
    bool Take(int32_t count, bool replay);
    void Widen(Chunk& chunk);
    void WidenSymbols(Chunk& chunk);
    // Drops the steps after the cursor.
    void TruncateAtPosition();
    // The chunk holding the step (FirstStep <= step <= its last), by index.
    size_t ChunkOf(int64_t step) const;
    // Puts the cursor's configuration in place after it moved.
    void LoadPosition();
    void Note(int32_t head, int32_t state)
    {
        if (head < minCell_) minCell_ = head;
        if (head > maxCell_) maxCell_ = head;
        if (state > maxState_) maxState_ = state;
    }

    std::vector<std::unique_ptr<Chunk>> chunks_;
    // The last chunk's arrays, for Append.
    Chunk* last_ = nullptr;
    int64_t position_ = 0;
    int64_t end_ = 0;  // LastStep
    TapeBytes tape_{};
    int32_t head_ = 0;
    int32_t state_ = 0;
    // The state at the last step, when the cursor is behind it.
    int32_t endState_ = 0;
    int32_t minCell_ = -1;
    int32_t maxCell_ = -1;
    int32_t maxState_ = -1;
    TailWriteCell tail_;
    uint64_t revision_ = 0;
};

template <class Each>
void RunRecord::ForEachState(int64_t from, Each&& each) const
{
    if (IsEmpty() || from > end_)
        return;
    from = std::max(from, FirstStep());
    // The state at a step is the old state of the step after it; the last
    // step's is the one at the end.
    for (size_t k = ChunkOf(from); k < chunks_.size(); ++k) {
        const Chunk& c = *chunks_[k];
        for (int32_t i = static_cast<int32_t>(std::max<int64_t>(from - c.FirstStep, 0)); i < c.Count; ++i)
            each(c.OldState(i));
    }
    each(endState_);
}

template <class Each>
void RunRecord::ForEachStep(Each&& each) const
{
    for (const auto& c : chunks_)
        for (int32_t i = 0; i < c->Count; ++i)
            each(CellOf(c->Change(i)), c->OldSymbol(i), c->NewSymbol(i), MoveOf(c->Change(i)), c->OldState(i));
}

inline void RunRecord::AppendChange(int32_t cell, uint8_t oldSymbol, uint8_t newSymbol, int move, int32_t oldState)
{
    Chunk* chunk = last_;
    if (chunk->Count == chunk->Capacity) [[unlikely]] {
        MakeRoom(oldState);
        chunk = last_;
    }
    if (chunk->State < 0)
        chunk->State = oldState;
    const int32_t i = chunk->Count++;
    if (oldState <= 0xffff && !chunk->WideStates) [[likely]]
        chunk->Steps[i] = Word(cell, oldSymbol, newSymbol, move, oldState);
    else {
        Widen(*chunk);
        chunk->Steps[i] = Pack(cell, oldSymbol, newSymbol, move);
        chunk->WideStates[i] = static_cast<uint32_t>(oldState);
    }
    if ((oldSymbol | newSymbol) > 3 || chunk->WideSymbols) [[unlikely]] {
        WidenSymbols(*chunk);
        chunk->SetSymbols(i, oldSymbol, newSymbol);
    }
    tape_[static_cast<size_t>(cell)] = newSymbol;
    head_ = cell + move;
    ++position_;
    minCell_ = std::min(minCell_, cell);
    maxCell_ = std::max(maxCell_, cell);
    maxState_ = std::max(maxState_, oldState);
}

inline void RunRecord::Append(int32_t cell, uint8_t oldSymbol, uint8_t newSymbol, int move, int32_t oldState,
                              int32_t newState)
{
    AppendChange(cell, oldSymbol, newSymbol, move, oldState);
    state_ = endState_ = newState;
    end_ = position_;
    Note(head_, newState);
    ++revision_;
}
