#include "MachineDocument.h"

#include "Messages.h"
#include "ProgramValues.h"

#include <algorithm>
#include <stdexcept>

namespace {

const ProgramCell kEmptyCell;

ProgramCell CellOf(std::string text, const TapeAlphabet& alphabet)
{
    ProgramCell cell;
    cell.Command = ParseCommand(text, alphabet);
    cell.Canonical = text.empty() || (cell.Command && text == CanonicalText(*cell.Command, alphabet));
    cell.Text = std::move(text);
    return cell;
}

}  // namespace

// One action of the history: the cells it changed, the state count and
// whichever other part it changed, each before and after.
class DocumentEdit final : public UndoCommand {
public:
    // The texts before and after, in one pool for the whole action: a clear
    // of a large table keeps little more than the texts it took away. The
    // commands are read from the texts again when the action is applied.
    struct CellChange {
        int32_t State;
        int32_t Symbol;
        uint32_t BeforeAt;
        uint32_t BeforeSize;
        uint32_t AfterAt;
        uint32_t AfterSize;
    };
    void AddCell(int32_t state, int32_t symbol, const std::string& before, const std::string& after)
    {
        const auto at = [this](const std::string& text) {
            const auto offset = static_cast<uint32_t>(pool_.size());
            pool_ += text;
            return offset;
        };
        const uint32_t b = at(before);
        const uint32_t a = at(after);
        Cells.push_back({state, symbol, b, static_cast<uint32_t>(before.size()), a, static_cast<uint32_t>(after.size())});
    }
    void Seal()
    {
        Cells.shrink_to_fit();
        pool_.shrink_to_fit();
    }
    template <typename T>
    struct Part {
        T Before;
        T After;
    };

    DocumentEdit(MachineDocument& document, std::string name, int mergeKey)
        : document_(document), name_(std::move(name)), mergeKey_(mergeKey)
    {
    }

    void Undo() override { Apply(false); }
    void Redo() override { Apply(true); }
    std::string Text() const override { return name_; }

    bool MergeWith(const UndoCommand& next) override
    {
        const auto* edit = dynamic_cast<const DocumentEdit*>(&next);
        if (!edit || mergeKey_ == 0 || edit->mergeKey_ != mergeKey_ || !NoCells() || !edit->NoCells() || Table
            || edit->Table)
            return false;
        for (const TapeChange& later : edit->Tape) {
            const auto same = std::find_if(Tape.begin(), Tape.end(), [&](const TapeChange& t) { return t.Cell == later.Cell; });
            if (same == Tape.end())
                Tape.push_back(later);
            else
                same->After = later.After;
        }
        Join(Start, edit->Start);
        Join(Marks, edit->Marks);
        for (size_t i = 0; i < Texts.size(); ++i)
            Join(Texts[i], edit->Texts[i]);
        Join(Buffer, edit->Buffer);
        Join(Buttons, edit->Buttons);
        return true;
    }

    size_t Bytes() const override
    {
        size_t bytes = sizeof(*this) + HeapOf(name_) + Cells.capacity() * sizeof(CellChange) + HeapOf(pool_)
                       + Tape.capacity() * sizeof(TapeChange);
        if (Table)
            for (const auto* image : {&Table->Before, &Table->After})
                for (const std::string& t : image->Texts)
                    bytes += sizeof(t) + HeapOf(t);
        if (Marks)
            bytes += sizeof(*Marks);
        for (const auto& t : Texts)
            if (t)
                bytes += sizeof(*t) + HeapOf(t->Before) + HeapOf(t->After);
        if (Buffer)
            bytes += sizeof(*Buffer) + Buffer->Before.Symbols.capacity() + Buffer->After.Symbols.capacity()
                     + (Buffer->Before.Positions.capacity() + Buffer->After.Positions.capacity()) * sizeof(int32_t);
        return bytes;
    }

    bool Empty() const
    {
        return Cells.empty() && StatesBefore == StatesAfter && !Table && Tape.empty() && !Start && !Marks && !Texts[0]
               && !Texts[1] && !Buffer && !Buttons;
    }

    // One tape cell written, before and after.
    struct TapeChange {
        int32_t Cell;
        char Before;
        char After;
    };

    int32_t StatesBefore = 0;
    int32_t StatesAfter = 0;
    std::vector<CellChange> Cells;
    // An action that changed the alphabet keeps the whole table instead of its cells.
    std::optional<Part<MachineDocument::TableImage>> Table;
    // The cells that differ, in tape order: typing a symbol keeps one.
    std::vector<TapeChange> Tape;
    std::optional<Part<int32_t>> Start;
    // The larger parts are kept apart, so that an action that leaves them
    // alone pays for a pointer each.
    std::unique_ptr<Part<::StopMarks>> Marks;
    std::array<std::unique_ptr<Part<std::string>>, 2> Texts;
    std::unique_ptr<Part<BufferContent>> Buffer;
    std::optional<Part<std::array<bool, 4>>> Buttons;

private:
    static size_t HeapOf(const std::string& s) { return s.capacity() > 15 ? s.capacity() : 0; }

    bool NoCells() const { return Cells.empty() && StatesBefore == StatesAfter; }

    // The part as this action and the next one leave it, from before this one.
    template <typename T>
    static void Join(std::optional<Part<T>>& mine, const std::optional<Part<T>>& next)
    {
        if (!next)
            return;
        if (mine)
            mine->After = next->After;
        else
            mine = next;
    }
    template <typename T>
    static void Join(std::unique_ptr<Part<T>>& mine, const std::unique_ptr<Part<T>>& next)
    {
        if (!next)
            return;
        if (mine)
            mine->After = next->After;
        else
            mine = std::make_unique<Part<T>>(*next);
    }

    void Apply(bool forward)
    {
        MachineDocument& d = document_;
        const bool recording = d.recording_;
        d.recording_ = false;
        if (Table) {
            d.PutTable(forward ? Table->After : Table->Before);
        } else {
            const int32_t states = forward ? StatesAfter : StatesBefore;
            // Grow first so that every cell named has its place, shrink last.
            d.SetStateCount(std::max({d.states_, StatesBefore, StatesAfter}));
            for (const auto& c : Cells)
                if (c.State < states)
                    d.PutCell(c.State, c.Symbol,
                              CellOf(forward ? pool_.substr(c.AfterAt, c.AfterSize)
                                             : pool_.substr(c.BeforeAt, c.BeforeSize),
                                     d.alphabet_));
            d.SetStateCount(states);
        }
        for (const TapeChange& t : Tape)
            d.SetTapeSymbol(t.Cell, forward ? t.After : t.Before);
        if (Start)
            d.SetStartCell(forward ? Start->After : Start->Before);
        if (Marks)
            d.SetStopMarks(forward ? Marks->After : Marks->Before);
        for (size_t i = 0; i < Texts.size(); ++i)
            if (Texts[i])
                d.SetText(static_cast<DocumentText>(i), forward ? Texts[i]->After : Texts[i]->Before);
        if (Buffer)
            d.SetBuffer(forward ? Buffer->After : Buffer->Before);
        if (Buttons)
            d.SetBufferButtons(forward ? Buttons->After : Buttons->Before);
        d.recording_ = recording;
        d.Rebase();
    }

    MachineDocument& document_;
    std::string name_;
    int mergeKey_;
    std::string pool_;
};

MachineDocument::MachineDocument()
    : tape_(static_cast<size_t>(kTapeLength), '\0')
{
    New();
}

MachineDocument::~MachineDocument() = default;

const ProgramCell& MachineDocument::Cell(int32_t state, int32_t symbol) const
{
    if (state < 0 || state >= states_ || symbol < 0 || symbol >= SymbolCount())
        return kEmptyCell;
    return cells_[static_cast<size_t>(state) * static_cast<size_t>(SymbolCount()) + static_cast<size_t>(symbol)];
}

int32_t MachineDocument::SymbolIndex(char symbol) const
{
    return alphabet_.IndexOfCode(symbol);
}

void MachineDocument::Remember(int32_t state, int32_t symbol)
{
    if (!recording_)
        return;
    base_.Cells.try_emplace(Key(state, symbol), Cell(state, symbol));
}

void MachineDocument::PutCell(int32_t state, int32_t symbol, ProgramCell cell)
{
    if (state < 0 || state >= states_ || symbol < 0 || symbol >= SymbolCount())
        throw std::out_of_range("program cell outside the table");
    ProgramCell& at = At(state, symbol);
    if (at == cell)
        return;
    Remember(state, symbol);
    at = std::move(cell);
    ++tableRevision_;
    Notify({DocumentChange::Cell, state, symbol});
}

void MachineDocument::SetCellText(int32_t state, int32_t symbol, std::string text)
{
    PutCell(state, symbol, CellOf(std::move(text), alphabet_));
}

void MachineDocument::CheckCell(int32_t state, int32_t symbol, MessageSink& sink)
{
    const auto command = Cell(state, symbol).Command;
    if (!command) {
        sink.Show(MessageId::SyntaxError, {});
    } else if (command->NextState >= states_) {
        sink.Show(MessageId::UndefinedState, {});
    } else {
        SetCellText(state, symbol, CanonicalText(*command, alphabet_));
        return;
    }
    SetCellText(state, symbol, std::string());
    ::StopMarks marks = marks_;
    if (marks.Free(state + 1, symbol + 1))
        SetStopMarks(marks);
}

void MachineDocument::SetStateCount(int32_t count)
{
    count = std::max(count, 1);
    if (count == states_)
        return;
    if (count < states_)
        for (int32_t s = count; s < states_; ++s)
            for (int32_t y = 0; y < SymbolCount(); ++y)
                if (!At(s, y).Text.empty())
                    Remember(s, y);
    states_ = count;
    ++tableRevision_;
    cells_.resize(static_cast<size_t>(states_) * static_cast<size_t>(SymbolCount()));
    Notify({DocumentChange::States});
}

void MachineDocument::ClearTable()
{
    for (int32_t s = 0; s < states_; ++s)
        ClearState(s);
}

void MachineDocument::ClearState(int32_t state)
{
    for (int32_t y = 0; y < SymbolCount(); ++y)
        if (!Cell(state, y).Text.empty())
            PutCell(state, y, ProgramCell{});
}

void MachineDocument::ClearSymbol(int32_t symbol)
{
    for (int32_t s = 0; s < states_; ++s)
        if (!Cell(s, symbol).Text.empty())
            PutCell(s, symbol, ProgramCell{});
}

void MachineDocument::SetTapeSymbol(int32_t cell, char symbol)
{
    if (cell < 0 || cell >= TapeLength())
        throw std::out_of_range("tape cell outside the tape");
    symbol = alphabet_.Stored(symbol);
    char& at = tape_[static_cast<size_t>(cell)];
    if (at == symbol)
        return;
    at = symbol;
    ++tapeRevision_;
    Notify({DocumentChange::TapeCell, cell});
}

void MachineDocument::ClearTape()
{
    for (int32_t c = 0; c < TapeLength(); ++c)
        SetTapeSymbol(c, '\0');
}

void MachineDocument::SetTape(const std::string& cells)
{
    for (int32_t c = 0; c < TapeLength(); ++c)
        SetTapeSymbol(c, c < static_cast<int32_t>(cells.size()) ? cells[static_cast<size_t>(c)] : '\0');
}

void MachineDocument::SetStartCell(int32_t cell)
{
    if (cell == start_)
        return;
    start_ = cell;
    Notify({DocumentChange::Start});
}

void MachineDocument::SetStopMarks(const ::StopMarks& marks)
{
    if (marks == marks_)
        return;
    marks_ = marks;
    Notify({DocumentChange::Marks});
}

void MachineDocument::ToggleStopMark(int32_t state, int32_t symbol)
{
    if (Cell(state, symbol).Text.empty())
        return;
    ::StopMarks marks = marks_;
    marks.Toggle(state + 1, symbol + 1, states_ + 1, SymbolCount() + 1);
    SetStopMarks(marks);
}

void MachineDocument::SetText(DocumentText which, std::string text)
{
    std::string& at = texts_[static_cast<size_t>(which)];
    if (at == text)
        return;
    at = std::move(text);
    Notify({DocumentChange::Text, static_cast<int32_t>(which)});
}

void MachineDocument::SetBuffer(BufferContent buffer)
{
    if (buffer == buffer_)
        return;
    buffer_ = std::move(buffer);
    Notify({DocumentChange::Buffer});
}

void MachineDocument::SetBufferButtons(const std::array<bool, 4>& buttons)
{
    if (buttons == buttons_)
        return;
    buttons_ = buttons;
    Notify({DocumentChange::Buffer});
}

bool MachineDocument::SymbolRowUsed(int32_t symbol) const
{
    for (int32_t s = 0; s < states_; ++s)
        if (!Cell(s, symbol).Text.empty())
            return true;
    return false;
}

MachineDocument::TableImage MachineDocument::ImageOfBaseTable() const
{
    TableImage image{alphabet_, base_.States, {}};
    const auto symbols = static_cast<size_t>(SymbolCount());
    image.Texts.resize(static_cast<size_t>(base_.States) * symbols);
    for (int32_t s = 0; s < std::min(states_, base_.States); ++s)
        for (size_t y = 0; y < symbols; ++y)
            image.Texts[static_cast<size_t>(s) * symbols + y] = Cell(s, static_cast<int32_t>(y)).Text;
    for (const auto& [key, before] : base_.Cells) {
        const auto state = static_cast<int32_t>(key >> 16);
        const auto symbol = static_cast<size_t>(key & 0xFFFF);
        if (state < base_.States && symbol < symbols)
            image.Texts[static_cast<size_t>(state) * symbols + symbol] = before.Text;
    }
    return image;
}

void MachineDocument::PutTable(const TableImage& image)
{
    alphabet_ = image.Alphabet;
    states_ = image.States;
    cells_.assign(image.Texts.size(), ProgramCell{});
    for (size_t i = 0; i < image.Texts.size(); ++i)
        if (!image.Texts[i].empty())
            cells_[i] = CellOf(image.Texts[i], alphabet_);
    ++tableRevision_;
    Notify({DocumentChange::Alphabet});
    Notify({DocumentChange::States});
}

void MachineDocument::SetAlphabet(const TapeAlphabet& alphabet)
{
    if (alphabet == alphabet_)
        return;
    if (recording_ && !base_.Table)
        base_.Table = ImageOfBaseTable();
    const TapeAlphabet old = alphabet_;
    std::vector<int32_t> to(static_cast<size_t>(old.Size()));
    for (int32_t i = 0; i < old.Size(); ++i)
        to[static_cast<size_t>(i)] = alphabet.IndexOfText(old.Text(i));
    // The code a cell of the tape holds after the change.
    const auto recode = [&](char code) -> char {
        if (code == '\0')
            return code;
        if (old.IsSymbolCode(code)) {
            const int32_t i = to[static_cast<size_t>(old.IndexOfCode(code))];
            return i < 0 ? '\0' : alphabet.Stored(alphabet.Code(i));
        }
        // A byte that is no symbol (a file put it there) stays while it
        // cannot be taken for a symbol of the new alphabet.
        return alphabet.IsSymbolCode(code) ? '\0' : code;
    };

    const auto n = static_cast<size_t>(alphabet.Size());
    std::vector<ProgramCell> cells(static_cast<size_t>(states_) * n);
    for (int32_t s = 0; s < states_; ++s)
        for (int32_t i = 0; i < old.Size(); ++i)
            if (const int32_t j = to[static_cast<size_t>(i)]; j >= 0) {
                const std::string& text = Cell(s, i).Text;
                if (!text.empty())
                    cells[static_cast<size_t>(s) * n + static_cast<size_t>(j)] = CellOf(text, alphabet);
            }
    std::string tape = tape_;
    for (char& c : tape)
        c = recode(c);
    BufferContent buffer;
    buffer.Valid = buffer_.Valid;
    for (size_t k = 0; k < buffer_.Symbols.size() && k < buffer_.Positions.size(); ++k)
        if (const char c = recode(buffer_.Symbols[k]); c != '\0') {
            buffer.Symbols.push_back(c);
            buffer.Positions.push_back(buffer_.Positions[k]);
        }
    ::StopMarks marks = marks_;
    for (size_t k = 0; k < marks.Cols.size(); ++k) {
        if (marks.Cols[k] == -1)
            continue;
        const int32_t row = marks.Rows[k];
        const int32_t moved = row >= 1 && row <= old.Size() ? to[static_cast<size_t>(row - 1)] : -1;
        if (moved < 0)
            marks.Cols[k] = -1;
        else
            marks.Rows[k] = moved + 1;
    }

    alphabet_ = alphabet;
    cells_ = std::move(cells);
    ++tableRevision_;
    Notify({DocumentChange::Alphabet});
    SetTape(tape);
    SetBuffer(std::move(buffer));
    SetStopMarks(marks);
}

void MachineDocument::New()
{
    BeginLoad();
    runOpen_ = false;
    SetAlphabet(TapeAlphabet());
    ClearTable();
    SetStateCount(4);
    ClearTape();
    SetStartCell(kStartHeadCell);
    ::StopMarks marks;
    marks.FreeAll();
    SetStopMarks(marks);
    SetText(DocumentText::Task, std::string());
    SetText(DocumentText::Comment, std::string());
    SetBuffer({});
    SetBufferButtons({});
    StartHistory();
}

int MachineDocument::Watch(Watcher watcher)
{
    watchers_.emplace_back(nextWatcher_, std::move(watcher));
    return nextWatcher_++;
}

void MachineDocument::Unwatch(int id)
{
    std::erase_if(watchers_, [id](const auto& w) { return w.first == id; });
}

void MachineDocument::Notify(const DocumentChange& change)
{
    for (const auto& [id, watcher] : watchers_)
        watcher(change);
}

// History ----------------------------------------------------------------------

void MachineDocument::Rebase()
{
    base_.Table.reset();
    base_.States = states_;
    base_.Cells.clear();
    base_.Tape = tape_;
    base_.Start = start_;
    base_.Marks = marks_;
    base_.Texts = texts_;
    base_.Buffer = buffer_;
    base_.Buttons = buttons_;
}

std::unique_ptr<DocumentEdit> MachineDocument::PendingEdit(const std::string& name, int mergeKey)
{
    auto edit = std::make_unique<DocumentEdit>(*this, name, mergeKey);
    if (base_.Table) {
        edit->Table = {*base_.Table, TableImage{alphabet_, states_, {}}};
        for (const ProgramCell& cell : cells_)
            edit->Table->After.Texts.push_back(cell.Text);
        edit->StatesBefore = edit->StatesAfter = states_;
    } else {
        edit->StatesBefore = base_.States;
        edit->StatesAfter = states_;
    }
    std::vector<int64_t> keys;
    if (!base_.Table)
        keys.reserve(base_.Cells.size());
    for (const auto& [key, before] : base_.Cells)
        if (!base_.Table)
            keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    for (int64_t key : keys) {
        const auto state = static_cast<int32_t>(key >> 16);
        const auto symbol = static_cast<int32_t>(key & 0xFFFF);
        const ProgramCell& before = base_.Cells.at(key);
        const ProgramCell& after = Cell(state, symbol);
        if (!(before == after))
            edit->AddCell(state, symbol, before.Text, after.Text);
    }
    edit->Seal();
    if (base_.Tape != tape_) {
        for (size_t c = 0; c < tape_.size(); ++c)
            if (base_.Tape[c] != tape_[c])
                edit->Tape.push_back({static_cast<int32_t>(c), base_.Tape[c], tape_[c]});
        edit->Tape.shrink_to_fit();
    }
    if (base_.Start != start_)
        edit->Start = {base_.Start, start_};
    // Braces: Clang 14 (the WebAssembly build's) builds no aggregate from parentheses.
    if (!(base_.Marks == marks_))
        edit->Marks = std::make_unique<DocumentEdit::Part<::StopMarks>>(DocumentEdit::Part<::StopMarks>{base_.Marks, marks_});
    for (size_t i = 0; i < texts_.size(); ++i)
        if (base_.Texts[i] != texts_[i])
            edit->Texts[i] = std::make_unique<DocumentEdit::Part<std::string>>(DocumentEdit::Part<std::string>{base_.Texts[i], texts_[i]});
    if (!(base_.Buffer == buffer_))
        edit->Buffer = std::make_unique<DocumentEdit::Part<BufferContent>>(DocumentEdit::Part<BufferContent>{base_.Buffer, buffer_});
    if (base_.Buttons != buttons_)
        edit->Buttons = {base_.Buttons, buttons_};
    return edit;
}

bool MachineDocument::HasPending() const
{
    if (base_.Table) {
        if (!(base_.Table->Alphabet == alphabet_) || base_.Table->States != states_)
            return true;
        for (size_t i = 0; i < cells_.size(); ++i)
            if (cells_[i].Text != base_.Table->Texts[i])
                return true;
    }
    if (base_.States != states_ || base_.Tape != tape_ || base_.Start != start_ || !(base_.Marks == marks_)
        || base_.Texts != texts_ || !(base_.Buffer == buffer_) || base_.Buttons != buttons_)
        return true;
    if (!base_.Table)
        for (const auto& [key, before] : base_.Cells)
            if (!(before == Cell(static_cast<int32_t>(key >> 16), static_cast<int32_t>(key & 0xFFFF))))
                return true;
    return false;
}

bool MachineDocument::Commit(const std::string& name, int mergeKey)
{
    if (runOpen_ || !recording_)
        return false;
    auto edit = PendingEdit(name, mergeKey);
    Rebase();
    if (edit->Empty())
        return false;
    history_.PushDone(std::move(edit));
    return true;
}

std::string MachineDocument::UndoText() const
{
    if (runOpen_)
        return {};
    return HasPending() ? pendingName_ : history_.UndoText();
}

std::string MachineDocument::RedoText() const { return CanRedo() ? history_.RedoText() : std::string(); }

void MachineDocument::Undo()
{
    if (runOpen_)
        return;
    // What was changed and not yet committed is an action of its own.
    Commit(pendingName_);
    history_.Undo();
}

void MachineDocument::Redo()
{
    if (!CanRedo())
        return;
    history_.Redo();
}

void MachineDocument::SetHistoryChanged(std::function<void()> hook) { history_.SetChanged(std::move(hook)); }

void MachineDocument::OpenRun()
{
    if (runOpen_)
        return;
    Commit(pendingName_);
    runOpen_ = true;
}

void MachineDocument::CloseRun(const std::string& name)
{
    if (!runOpen_)
        return;
    runOpen_ = false;
    Commit(name);
}

void MachineDocument::BeginLoad()
{
    recording_ = false;
    runOpen_ = false;
}

void MachineDocument::StartHistory()
{
    recording_ = true;
    runOpen_ = false;
    Rebase();
    history_.Clear();
}

void MachineDocument::MarkSaved(const std::string& runName)
{
    CloseRun(runName);
    Commit(pendingName_);
    history_.SetClean();
}
