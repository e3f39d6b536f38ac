#include "MachineMapping.h"

#include "FastEngine.h"
#include "MachineDocument.h"
#include "ProgramValues.h"
#include "WindowTexts.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <set>
#include <string_view>

namespace {

// How far an import runs its machine on its own input to see whether our
// tape is enough: long enough for any exercise, short enough to be unseen.
constexpr int64_t kTrialSteps = 2'000'000;

std::string StateName(int32_t n) { return "Q" + std::to_string(n); }

// Our alphabet for the foreign symbols and the row each takes (kBlank too);
// the reason when there is none.
struct SymbolRows {
    TapeAlphabet Alphabet;
    std::map<std::string, int32_t> Row;
    // The blank and "0" share the row of "0", by the same transitions.
    bool BlankIsZero = false;
    std::string Error;
};

SymbolRows RowsFor(const ForeignMachine& machine)
{
    SymbolRows out;
    // Over "1" and the blank, or over "0" and "1" with a blank that reads as
    // "0" (so do our own machines over them written out): the alphabet of a
    // new machine, an empty cell its "0".
    const bool zero = std::count(machine.Symbols.begin(), machine.Symbols.end(), "0") > 0;
    const bool binary = std::all_of(machine.Symbols.begin(), machine.Symbols.end(),
                                    [](const std::string& s) { return s == "0" || s == "1"; })
                        && (!zero || ReadsAsBlank(machine, "0"));
    if (binary) {
        out.Row[kBlank] = 0;
        out.Row["0"] = 0;
        out.Row["1"] = 1;
        out.BlankIsZero = zero;
        return out;
    }
    if (machine.Symbols.size() + 1 > static_cast<size_t>(TapeAlphabet::kMaxSymbols)) {
        out.Error = "в машине " + std::to_string(machine.Symbols.size() + 1) + " символов вместе с пустой клеткой, а в алфавите здесь их не больше "
                    + std::to_string(TapeAlphabet::kMaxSymbols);
        return out;
    }
    const auto taken = [&](const std::string& s) {
        return std::find(machine.Symbols.begin(), machine.Symbols.end(), s) != machine.Symbols.end();
    };
    std::string blank = machine.BlankName;
    if (!IsPrintableCharacter(blank) || taken(blank))
        blank = !taken("\u25A1") ? "\u25A1" : !taken("_") ? "_" : "";
    for (const char* spare : {"#", "~", "\u03BB"})
        if (blank.empty() && !taken(spare))
            blank = spare;
    std::vector<std::string> symbols{blank};
    symbols.insert(symbols.end(), machine.Symbols.begin(), machine.Symbols.end());
    AlphabetProblem problem = AlphabetProblem::None;
    std::string culprit;
    const auto alphabet = TapeAlphabet::Make(symbols, 0, &problem, &culprit);
    if (!alphabet) {
        out.Error = "символ «" + culprit + "» не может быть символом ленты здесь (нужен один печатный знак)";
        return out;
    }
    out.Alphabet = *alphabet;
    out.Row[kBlank] = 0;
    for (size_t i = 0; i < machine.Symbols.size(); ++i)
        out.Row[machine.Symbols[i]] = static_cast<int32_t>(i + 1);
    return out;
}

const char* EndWord(ForeignEnd end)
{
    switch (end) {
    case ForeignEnd::Accept: return "принимающее";
    case ForeignEnd::Reject: return "отвергающее";
    case ForeignEnd::Halt: return "останов";
    case ForeignEnd::None: break;
    }
    return "";
}

}  // namespace

ImportMapping MapForeignMachine(const ForeignMachine& machine, const std::string& formatName, const std::string& fileName)
{
    ImportMapping out;
    SymbolRows rows = RowsFor(machine);
    if (!rows.Error.empty()) {
        out.Error = rows.Error;
        return out;
    }
    ImportedMachine m;
    m.Alphabet = rows.Alphabet;

    // Q1 the start, Q0 the first state that ends a run, then the rest.
    std::map<std::string, int32_t> number;
    number[machine.Start] = 1;
    // Where a format halts in any state without instructions and names none
    // as final, the first such state is the one to take Q0.
    const bool named = std::any_of(machine.States.begin(), machine.States.end(),
                                   [](const ForeignState& s) { return s.End != ForeignEnd::None; });
    std::set<std::string> leaving;
    for (const ForeignTransition& t : machine.Transitions)
        leaving.insert(t.From);
    for (const ForeignState& s : machine.States) {
        const bool ends = named ? s.End != ForeignEnd::None : !leaving.count(s.Name);
        if (ends && s.Name != machine.Start) {
            number[s.Name] = 0;
            break;
        }
    }
    int32_t next = 2;
    for (const ForeignState& s : machine.States)
        if (!number.count(s.Name))
            number[s.Name] = next++;
    m.StateCount = std::max<int32_t>(next, 2);
    for (const ForeignState& s : machine.States)
        m.Names.emplace_back(s.Name, number[s.Name]);

    // A file whose blank is our first symbol ("blank: '0'") writes that
    // symbol; any other blank written is the move-only form, which leaves the
    // cell empty.
    const TapeAlphabet& alphabet = m.Alphabet;
    const bool blankIsFirst = !alphabet.HasBlank() && machine.BlankName == alphabet.Text(0);
    const char blankWritten = blankIsFirst ? alphabet.Code(0) : ' ';
    const char blankOnTape = blankIsFirst ? alphabet.Code(0) : '\0';
    for (const ForeignTransition& t : machine.Transitions) {
        // The same as the transition on "0", for the same cell.
        if (rows.BlankIsZero && t.Read == kBlank)
            continue;
        Command c;
        const int32_t write = rows.Row.at(t.Write);
        c.Symbol = t.Write == kBlank ? blankWritten : alphabet.Code(write);
        c.Move = t.Move == ForeignMove::Left ? '<' : t.Move == ForeignMove::Right ? '>' : '!';
        c.NextState = number.at(t.To);
        m.Commands.push_back({number.at(t.From), rows.Row.at(t.Read), c});
    }

    m.StartCell = kStartHeadCell;
    m.Tape.assign(kTapeLength, '\0');
    const size_t room = static_cast<size_t>(kTapeLength - m.StartCell);
    for (size_t i = 0; i < machine.Input.size() && i < room; ++i)
        m.Tape[static_cast<size_t>(m.StartCell) + i] =
            machine.Input[i] == kBlank ? blankOnTape : alphabet.Code(rows.Row.at(machine.Input[i]));
    if (machine.Input.size() > room)
        m.Notes.push_back("лента здесь ограничена " + std::to_string(kTapeLength) + " клетками: вход длиннее "
                          + std::to_string(room) + " знаков обрезан");

    // The comments: the source, the names, the verdicts lost.
    std::string c = "Импортировано из " + formatName + (fileName.empty() ? "" : " (" + fileName + ")") + ".\n";
    c += "Состояния:";
    for (const auto& [name, n] : m.Names)
        c += (&name == &m.Names.front().first ? " " : ", ") + name + " → " + StateName(n);
    c += "\n";
    std::vector<std::string> ends;
    bool verdicts = false;
    for (const ForeignState& s : machine.States)
        if (s.End != ForeignEnd::None) {
            ends.push_back(s.Name + " (" + StateName(number[s.Name]) + ", " + EndWord(s.End) + ")");
            verdicts = verdicts || s.End == ForeignEnd::Accept || s.End == ForeignEnd::Reject;
        }
    if (!ends.empty()) {
        c += "Конечные состояния, здесь состояния без команд:";
        for (size_t i = 0; i < ends.size(); ++i)
            c += (i ? ", " : " ") + ends[i];
        c += ".\n";
    }
    if (verdicts) {
        const std::string lost = "приём и отказ здесь не различаются: машина просто останавливается в состоянии без команд";
        c += "Внимание: " + lost + ".\n";
        m.Notes.push_back(lost);
    }
    for (const std::string& note : machine.Notes) {
        c += "При чтении: " + note + ".\n";
        m.Notes.push_back(note);
    }

    // Does our tape hold the run on the file's own input?
    try {
        Program program(m.StateCount, m.Alphabet);
        for (const auto& cell : m.Commands)
            program.SetCommand(cell.State, cell.Symbol, cell.Command);
        Configuration config = StartConfiguration(std::string_view(m.Tape), m.StartCell, 0);
        RunOptions options;
        options.MaxSteps = kTrialSteps;
        if (RunMachine(program, config, options).Ending == RunEnding::TapeEnd) {
            const std::string bounded = "лента здесь ограничена " + std::to_string(kTapeLength)
                                        + " клетками, а машине на её входе нужно больше: каретка выходит за край ленты";
            c += "Внимание: " + bounded + ".\n";
            m.Notes.push_back(bounded);
        }
    } catch (const std::exception&) {
        // A program our engine does not take is reported when it is run.
    }
    m.Comment = std::move(c);
    out.Machine = std::move(m);
    return out;
}

void LoadImportedMachine(const ImportedMachine& machine, MachineDocument& document, const std::string& commentText,
                         const std::string& taskText)
{
    document.New();
    document.BeginLoad();
    document.SetText(DocumentText::Task, taskText);
    document.SetText(DocumentText::Comment, commentText);
    document.SetAlphabet(machine.Alphabet);
    document.SetStateCount(machine.StateCount);
    for (const auto& cell : machine.Commands)
        document.SetCellText(cell.State, cell.Symbol, CanonicalText(cell.Command, machine.Alphabet));
    std::string tape = machine.Tape;
    tape.resize(static_cast<size_t>(document.TapeLength()), '\0');
    document.SetTape(tape);
    document.SetStartCell(machine.StartCell);
    document.StartHistory();
}

ForeignMachine ForeignOfDocument(const MachineDocument& document)
{
    ForeignMachine m;
    const TapeAlphabet& alphabet = document.Alphabet();
    // Without a blank an empty cell reads as the first symbol, but a written
    // first symbol stays on the tape apart from an empty cell (an exercise
    // tells "0" from an empty cell): every symbol is written as itself, and
    // the other tool's blank reads as the first symbol does.
    const bool named = alphabet.HasBlank();
    const auto symbolOf = [&](int32_t row) {
        return row < 0 || (named && row == alphabet.Blank()) ? kBlank : alphabet.Text(row);
    };
    const auto symbolOfCode = [&](char code) { return code == '\0' || code == ' ' ? kBlank : symbolOf(alphabet.IndexOfCode(code)); };
    if (named)
        m.BlankName = alphabet.Text(alphabet.Blank());
    else
        m.EmptyReadsAs = alphabet.Text(alphabet.EmptyIndex());
    for (int32_t i = 0; i < alphabet.Size(); ++i)
        if (!named || i != alphabet.Blank())
            m.Symbols.push_back(alphabet.Text(i));
    m.Start = StateName(1);

    // Every state of the table, and those beyond it that commands name.
    int32_t states = std::max<int32_t>(document.StateCount(), 2);
    for (int32_t q = 0; q < document.StateCount(); ++q)
        for (int32_t s = 0; s < document.SymbolCount(); ++s)
            if (const auto& c = document.CommandAt(q, s))
                states = std::max(states, c->NextState + 1);
    std::vector<bool> hasCommand(static_cast<size_t>(states), false);
    // Q1's commands first, as the other simulators list the start first.
    std::vector<int32_t> order{1, 0};
    for (int32_t q = 2; q < document.StateCount(); ++q)
        order.push_back(q);
    for (int32_t q : order)
        for (int32_t s = 0; q < document.StateCount() && s < document.SymbolCount(); ++s)
            if (const auto& c = document.CommandAt(q, s)) {
                hasCommand[static_cast<size_t>(q)] = true;
                ForeignTransition t;
                t.From = StateName(q);
                t.Read = symbolOf(s);
                t.Write = symbolOfCode(c->Symbol);
                t.Move = c->Move == '<' ? ForeignMove::Left : c->Move == '>' ? ForeignMove::Right : ForeignMove::Stay;
                t.To = StateName(c->NextState);
                m.Transitions.push_back(t);
                if (!named && s == alphabet.EmptyIndex()) {
                    t.Read = kBlank;
                    m.Transitions.push_back(std::move(t));
                }
            }
    m.States.push_back({StateName(1), hasCommand[1] ? ForeignEnd::None : ForeignEnd::Halt});
    for (int32_t q = 0; q < states; ++q)
        if (q != 1)
            m.States.push_back({StateName(q), hasCommand[static_cast<size_t>(q)] ? ForeignEnd::None : ForeignEnd::Halt});

    const std::string& tape = document.Tape();
    const int32_t start = document.StartCell();
    int32_t last = -1;
    bool leftOfStart = false;
    for (int32_t i = 0; i < static_cast<int32_t>(tape.size()); ++i)
        if (tape[static_cast<size_t>(i)] != '\0') {
            if (i < start)
                leftOfStart = true;
            else
                last = i;
        }
    for (int32_t i = start; i <= last; ++i)
        m.Input.push_back(symbolOfCode(tape[static_cast<size_t>(i)]));
    while (!m.Input.empty() && m.Input.back() == kBlank)
        m.Input.pop_back();
    if (leftOfStart)
        m.Notes.push_back("символы ленты левее начальной клетки не записаны: вход другой программы начинается под кареткой");
    if (document.StopMarks().UsedCount() > 0)
        m.Notes.push_back("остановочные метки не записаны");
    for (std::string& note : TextsLeftOut(document))
        m.Notes.push_back(std::move(note));
    return m;
}

std::vector<std::string> TextsLeftOut(const MachineDocument& document)
{
    // The window heads each memo with its name: a memo that holds no more
    // than that and blank lines holds nothing to lose.
    const auto holds = [&](DocumentText which, std::string_view heading) {
        std::string_view text = document.Text(which);
        if (text.substr(0, heading.size()) == heading)
            text.remove_prefix(heading.size());
        return text.find_first_not_of(" \t\r\n") != std::string_view::npos;
    };
    std::vector<std::string> notes;
    if (holds(DocumentText::Task, TaskHeadingText()))
        notes.push_back("условие задачи не записано");
    if (holds(DocumentText::Comment, CommentHeadingText()))
        notes.push_back("комментарии не записаны");
    return notes;
}
