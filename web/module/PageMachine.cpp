// The page's machine: the document and its edits, the history, the files.
#include "PageMachine.h"

#include "FastEngine.h"
#include "FileText.h"
#include "MachineFile.h"
#include "MachineFileBridge.h"
#include "MachineFormat.h"
#include "MessageTexts.h"
#include "ProgramValues.h"
#include "TapeAlphabet.h"
#include "WindowTexts.h"

#include <emscripten/emscripten.h>

#include <cstring>
#include <optional>
#include <set>
#include <utility>

namespace {

std::string answer;

Json Cells()
{
    const MachineDocument& d = Doc();
    Json states = Json::array();
    for (int32_t s = 0; s < d.StateCount(); ++s) {
        Json column = Json::array();
        for (int32_t y = 0; y < d.SymbolCount(); ++y)
            column.push_back(d.Cell(s, y).Text);
        states.push_back(std::move(column));
    }
    return states;
}

// The cells changed since the last answer: a machine of many states sends
// its whole table only when its shape changes, each edit only its cells.
struct SentTable {
    bool Whole = true;
    std::set<std::pair<int32_t, int32_t>> Cells;
};
SentTable& Sent()
{
    static SentTable sent;
    static const int watching = Doc().Watch([](const DocumentChange& c) {
        if (c.What == DocumentChange::Cell)
            sent.Cells.insert({c.A, c.B});
        else if (c.What == DocumentChange::States || c.What == DocumentChange::Alphabet)
            sent.Whole = true;
    });
    (void)watching;
    return sent;
}

// More changes than this go as the whole table.
constexpr size_t kMostCellChanges = 4096;

// The machine as it was last made new, loaded or saved: what a question
// before dropping it compares with.
std::optional<MachineFile>& Unchanged()
{
    static std::optional<MachineFile> file;
    return file;
}

}  // namespace

void MarkUnchanged() { Unchanged() = CaptureMachineFile(Doc()); }

namespace {

// Opens through the registry as the window does, the run dropped first; the
// notes of an import told.
MachineOpening OpenOnPage(std::string_view name, std::string_view bytes, OpenWay way)
{
    const MachineOpening opening = OpenMachine(name, bytes, Doc(), Sink(), way, [] { ForgetRun(); });
    if (!opening.Opened())
        return opening;
    if (!opening.Notes.empty()) {
        std::string notes;
        for (const std::string& line : opening.Notes)
            notes += (notes.empty() ? "" : "; ") + line;
        Sink().Show(MessageId::ImportNotes, MessageArgs(notes));
    }
    MarkUnchanged();
    return opening;
}

}  // namespace

void PageSink::Show(MessageId id, const MessageArgs& args)
{
    const MessageEntry& e = MessageEntryOf(id);
    const char* icons[] = {"warning", "error", "information"};
    shown_.push_back({{"id", static_cast<int>(id)},
                      {"text", FormatMessage(id, args)},
                      {"title", e.Title},
                      {"icon", icons[static_cast<int>(e.Icon)]}});
}

Json PageSink::Take()
{
    Json out = std::move(shown_);
    shown_ = Json::array();
    return out;
}

MachineDocument& Doc()
{
    static MachineDocument document;
    return document;
}

PageSink& Sink()
{
    static PageSink sink;
    return sink;
}

Json MachineJson()
{
    const MachineDocument& d = Doc();
    // The marks by their slots, not by the cells: a table may have 100,000 states.
    std::set<std::pair<int32_t, int32_t>> marked;
    const ::StopMarks& m = d.StopMarks();
    for (size_t k = 0; k < m.Cols.size(); ++k) {
        const int32_t s = m.Cols[k] - 1, y = m.Rows[k] - 1;
        if (m.Cols[k] != -1 && s >= 0 && s < d.StateCount() && y >= 0 && y < d.SymbolCount() && m.Find(s + 1, y + 1) >= 0)
            marked.insert({s, y});
    }
    Json marks = Json::array();
    for (const auto& [s, y] : marked)
        marks.push_back({s, y});
    // What each cell shows: the symbol's text, nothing for an empty cell or the blank.
    Json tape = Json::array();
    for (char code : d.Tape())
        tape.push_back(d.Alphabet().CellText(code));
    SentTable& sent = Sent();
    Json out = {{"alphabet", d.Alphabet().Symbols()}, {"blank", d.Alphabet().Blank()}};
    if (sent.Whole || sent.Cells.size() > kMostCellChanges) {
        out["cells"] = Cells();
    } else {
        Json changes = Json::array();
        for (const auto& [s, y] : sent.Cells)
            if (s < d.StateCount() && y < d.SymbolCount())
                changes.push_back({s, y, d.Cell(s, y).Text});
        out["cellChanges"] = std::move(changes);
    }
    sent = SentTable{false, {}};
    out.update(Json{
            {"marks", std::move(marks)},
            {"tape", std::move(tape)},
            {"start", d.StartCell()},
            {"task", d.Text(DocumentText::Task)},
            {"comment", d.Text(DocumentText::Comment)},
            {"canUndo", d.CanUndo()},
            {"canRedo", d.CanRedo()},
            {"undoText", d.UndoText()},
            {"redoText", d.RedoText()},
            {"changed", d.Changed()}});
    AddRunJson(out);
    return out;
}

const char* Answer(Json extra)
{
    extra["machine"] = MachineJson();
    extra["messages"] = Sink().Take();
    answer = extra.dump(-1, ' ', false, Json::error_handler_t::replace);
    return answer.c_str();
}

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* tm_machine() { return Answer(); }

EMSCRIPTEN_KEEPALIVE const char* tm_new()
{
    ForgetRun();
    Doc().New();
    MarkUnchanged();
    return Answer();
}

// Whether the machine differs from what was last made new, loaded or saved,
// as a whole: an edit undone by hand, or a run followed by Return, leaves it
// unchanged. What the question before dropping a machine asks.
EMSCRIPTEN_KEEPALIVE int tm_changed()
{
    if (!Doc().Changed())
        return 0;
    return !Unchanged() || !SameMachine(CaptureMachineFile(Doc()), *Unchanged());
}

// The question before a changed machine is dropped, with its name.
EMSCRIPTEN_KEEPALIVE const char* tm_save_question(const char* name)
{
    return Answer({{"question", FormatMessage(MessageId::SaveChanges, MessageArgs(name))},
                   {"title", MessageEntryOf(MessageId::SaveChanges).Title}});
}

// A link the page cannot open: damaged, or unpacking beyond a machine file's size.
EMSCRIPTEN_KEEPALIVE const char* tm_link_refused(int tooLarge)
{
    if (tooLarge)
        Sink().Show(MessageId::LinkTooLarge, {kMaxMachineFileBytes / (1024 * 1024)});
    else
        Sink().Show(MessageId::LinkDamaged, {});
    return Answer();
}

// The most states a machine file holds: the state count field's bound.
EMSCRIPTEN_KEEPALIVE int tm_max_states() { return kMaxFileStates; }

// The largest machine file read, in bytes: a link's machine is unpacked no further.
EMSCRIPTEN_KEEPALIVE double tm_max_file_bytes() { return static_cast<double>(kMaxMachineFileBytes); }

// Typing in a cell: the text as it stands; the check comes on leaving it.
EMSCRIPTEN_KEEPALIVE const char* tm_set_cell_text(int state, int symbol, const char* text)
{
    Doc().SetCellText(state, symbol, text);
    return Answer();
}

EMSCRIPTEN_KEEPALIVE const char* tm_leave_cell(int state, int symbol, const char* action)
{
    // Every command is checked on leaving its cell, as the window does: a
    // command already in its readable form may still name a state the table
    // no longer has.
    if (!Doc().Cell(state, symbol).Text.empty())
        Doc().CheckCell(state, symbol, Sink());
    Doc().Commit(action);
    return Answer();
}

// The editor closed by Escape: the cell's text as it was, and no check.
EMSCRIPTEN_KEEPALIVE const char* tm_cancel_cell(int state, int symbol, const char* text, const char* action)
{
    Doc().SetCellText(state, symbol, text);
    Doc().Commit(action);
    return Answer();
}

// A key on the tape's cell: a symbol of the alphabet writes it, a space
// empties the cell, anything else is told and changes nothing.
EMSCRIPTEN_KEEPALIVE const char* tm_tape_key(int cell, const char* key, const char* action)
{
    MachineDocument& d = Doc();
    const std::string k = key;
    if (k == " ") {
        d.SetTapeSymbol(cell, '\0');
    } else if (const char code = d.Alphabet().CodeOfText(k); code != '\0') {
        d.SetTapeSymbol(cell, code);
    } else {
        Sink().Show(MessageId::SymbolNotInAlphabet, MessageArgs(k));
    }
    d.Commit(action);
    return Answer();
}

EMSCRIPTEN_KEEPALIVE const char* tm_set_start(int cell, const char* action)
{
    if (cell >= 0 && cell < Doc().TapeLength())
        Doc().SetStartCell(cell);
    Doc().Commit(action);
    return Answer();
}

EMSCRIPTEN_KEEPALIVE const char* tm_toggle_mark(int state, int symbol, const char* action)
{
    Doc().ToggleStopMark(state, symbol);
    Doc().Commit(action);
    return Answer();
}

EMSCRIPTEN_KEEPALIVE const char* tm_set_states(int count, const char* action)
{
    Doc().SetStateCount(count);
    Doc().Commit(action);
    return Answer();
}

EMSCRIPTEN_KEEPALIVE const char* tm_clear_tape(const char* action)
{
    Doc().ClearTape();
    Doc().Commit(action);
    return Answer();
}

EMSCRIPTEN_KEEPALIVE const char* tm_set_text(int which, const char* text, const char* action, int mergeKey)
{
    // A character that the file of a machine over "0" and "1" (Windows-1251)
    // cannot hold is not typed, and the first such one is told, as the window
    // does; the second revision's UTF-8 takes every one.
    const bool windows1251 = Doc().Alphabet().IsDefault();
    const std::string t = text;
    std::string kept;
    std::string told;
    for (size_t at = 0; at < t.size();) {
        size_t n = 1;
        while (at + n < t.size() && (static_cast<unsigned char>(t[at + n]) & 0xC0) == 0x80)
            ++n;
        const std::string one = t.substr(at, n);
        at += n;
        if (windows1251 && one != "?" && Utf8ToCp1251(one) == "?") {
            if (told.empty())
                told = one;
            continue;
        }
        kept += one;
    }
    Doc().SetText(static_cast<DocumentText>(which), kept);
    Doc().Commit(action, mergeKey);
    if (!told.empty())
        Sink().Show(MessageId::CharacterNotEncodable, MessageArgs(told));
    return Answer({{"lost", !told.empty()}});
}

EMSCRIPTEN_KEEPALIVE const char* tm_undo()
{
    if (Doc().CanUndo())
        Doc().Undo();
    return Answer();
}

EMSCRIPTEN_KEEPALIVE const char* tm_redo()
{
    if (Doc().CanRedo())
        Doc().Redo();
    return Answer();
}

// The bytes of a machine file given in memory, opened as the window opens a
// file (OpenMachine): loaded when it reads whole, else the machine stays as
// it was and the file's problem is told. From a link (fromLink), a machine
// that does not read is told as a damaged link.
EMSCRIPTEN_KEEPALIVE const char* tm_load(const uint8_t* bytes, int size, int fromLink)
{
    const MachineOpening opening =
        OpenOnPage({}, std::string_view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size)), OpenWay::Open);
    if (!opening.Opened()) {
        if (fromLink)
            Sink().Show(MessageId::LinkDamaged, {});
        else
            ShowOpenFailure(opening, {}, Sink());
        return Answer({{"loaded", false}, {"reason", opening.Detail}});
    }
    return Answer({{"loaded", true}});
}

// The machine file's bytes, kept until the next call; tm_saved_size gives their count.
namespace {
std::string saved;
}
EMSCRIPTEN_KEEPALIVE const uint8_t* tm_save()
{
    saved = WriteMachineFile(CaptureMachineFile(Doc()));
    return reinterpret_cast<const uint8_t*>(saved.data());
}
EMSCRIPTEN_KEEPALIVE int tm_saved_size() { return static_cast<int>(saved.size()); }
EMSCRIPTEN_KEEPALIVE const char* tm_mark_saved(const char* runAction)
{
    MarkRunSaved(runAction);
    MarkUnchanged();
    return Answer();
}

// The question before a save in Windows-1251 writes a character as '?'
// (empty when the file keeps every one), as the window asks it.
EMSCRIPTEN_KEEPALIVE const char* tm_unsavable_question()
{
    const std::string lost = UnsavableCharacter(CaptureMachineFile(Doc()));
    return Answer({{"question", lost.empty() ? std::string() : FormatMessage(MessageId::SaveLosesCharacters, MessageArgs(lost))},
                   {"title", MessageEntryOf(MessageId::SaveLosesCharacters).Title}});
}

// The alphabet as typed in its dialog: why it is refused, or the question
// to ask when symbols that go take rows with commands along (empty for none).
EMSCRIPTEN_KEEPALIVE const char* tm_try_alphabet(const char* symbols, const char* blank)
{
    AlphabetProblem problem = AlphabetProblem::None;
    std::string culprit;
    const auto made = TapeAlphabet::FromText(symbols, blank, &problem, &culprit);
    if (!made)
        return Answer({{"problem", AlphabetProblemText(problem, culprit)}});
    const TapeAlphabet& now = Doc().Alphabet();
    std::string going;
    for (int32_t i = 0; i < now.Size(); ++i)
        if (made->IndexOfText(now.Text(i)) < 0 && Doc().SymbolRowUsed(i))
            going += (going.empty() ? "«" : ", «") + now.Text(i) + "»";
    return Answer({{"problem", ""}, {"question", going.empty() ? std::string() : RowsGoQuestion(going)}});
}

EMSCRIPTEN_KEEPALIVE const char* tm_set_alphabet(const char* symbols, const char* blank, const char* action)
{
    if (const auto made = TapeAlphabet::FromText(symbols, blank)) {
        Doc().SetAlphabet(*made);
        Doc().Commit(action);
    }
    return Answer();
}

// A message of the table by identifier, for the page's own boxes.
EMSCRIPTEN_KEEPALIVE const char* tm_message(int id, const char* text, long long a, long long b)
{
    MessageArgs args(text);
    args.Numbers = {a, b};
    Sink().Show(static_cast<MessageId>(id), args);
    return Answer();
}

}  // extern "C"

// Another simulator's file, as the window's Импорт... takes it: read, mapped
// onto our machine, loaded as a new machine with its notes told.
#include "ForeignMachine.h"
#include "InputFile.h"

extern "C" {

// The most bytes an Open reads of another simulator's file.
EMSCRIPTEN_KEEPALIVE double tm_max_foreign_bytes() { return static_cast<double>(kMaxForeignFileBytes); }

// A file chosen that is larger than any the window reads, told as the window
// tells it: no machine file, or no import.
EMSCRIPTEN_KEEPALIVE const char* tm_file_too_large(const char* fileName, int machineFile)
{
    if (machineFile)
        Sink().Show(MessageId::BadFileFormat, {});
    else
        Sink().Show(MessageId::ImportFailed,
                    std::string(fileName) + ": " + FileProblemText(FileProblem::TooLarge, "машины", kMaxForeignFileBytes));
    return Answer();
}

EMSCRIPTEN_KEEPALIVE const char* tm_import(const uint8_t* bytes, int size, const char* fileName)
{
    const std::string name = fileName;
    const MachineOpening opening =
        OpenOnPage(name, std::string_view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size)), OpenWay::AnyFile);
    if (!opening.Opened()) {
        // The page's one Open takes every format: a file that no format
        // takes is told as no machine file, as the window's Open tells it.
        ShowOpenFailure(opening, name, Sink());
        return Answer({{"imported", false}});
    }
    // Our own file, known by its content, opens named as Open opens it.
    const bool foreign = opening.Format->Foreign();
    return Answer({{"imported", foreign}, {"loaded", !foreign}});
}

}  // extern "C"
