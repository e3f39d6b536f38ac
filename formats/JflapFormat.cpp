// JFLAP's XML (.jff) for a Turing machine of one tape: <structure> with
// <type>turing</type>, the states (<state id name> with <initial/> and
// <final/>) and the transitions (<from>, <to>, <read>, <write>, <move>),
// under <automaton> in JFLAP 7 and right under <structure> before it. JFLAP
// 6.4 and 7 write each state of a plain machine as a <block> whose inner
// machine (the element its <tag> names) is empty; a block that holds a
// machine is a building block. An empty <read/> or <write/> is the blank;
// '~' read is any symbol the state has no transition of its own for, '!'
// read any of those but the blank, '~' written keeps the symbol. JFLAP
// shows the blank as "□"; a file written by hand may say so too.
#include "JflapFormat.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

constexpr std::string_view kAny = "~";
constexpr std::string_view kAnyButBlank = "!";
constexpr std::string_view kShownBlank = "\u25A1";

// The line of a byte of the file, found among the file's line starts.
class Lines {
public:
    explicit Lines(std::string_view bytes)
    {
        for (size_t i = 0; i < bytes.size(); ++i)
            if (bytes[i] == '\n')
                breaks_.push_back(static_cast<ptrdiff_t>(i));
    }
    int At(ptrdiff_t offset) const
    {
        if (offset < 0)
            return 0;
        return 1 + static_cast<int>(std::lower_bound(breaks_.begin(), breaks_.end(), offset) - breaks_.begin());
    }

private:
    std::vector<ptrdiff_t> breaks_;
};

std::string Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

std::string XmlEscaped(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

ForeignReading JflapFormat::Read(std::string_view bytes) const
{
    ForeignReading out;
    const auto fail = [&](int line, std::string element, std::string text) {
        out.Error = {line, std::move(element), std::move(text)};
        return out;
    };
    const auto refuse = [&](int line, std::string element, std::string text) {
        out.Error = {line, std::move(element), std::move(text), true};
        return out;
    };
    if (bytes.size() > static_cast<size_t>(kMaxForeignFileBytes))
        return fail(0, {}, "файл больше " + std::to_string(kMaxForeignFileBytes / (1024 * 1024)) + " МБ");
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
        return fail(Lines(bytes).At(parsed.offset), {}, std::string("файл повреждён: XML не читается (") + parsed.description() + ")");
    const Lines lines(bytes);
    const auto lineOf = [&](const pugi::xml_node& node) { return lines.At(node.offset_debug()); };

    const pugi::xml_node structure = doc.child("structure");
    if (!structure)
        return fail(0, {}, "это не файл JFLAP: нет элемента <structure>");
    const std::string type = Trimmed(structure.child_value("type"));
    if (type != "turing")
        return fail(lineOf(structure.child("type")), "<type>",
                    "в файле JFLAP не машина Тьюринга, а «" + type + "»");
    if (const pugi::xml_node tapes = structure.child("tapes")) {
        const std::string count = Trimmed(tapes.child_value());
        if (count != "1")
            return refuse(lineOf(tapes), "<tapes>", "у машины " + count + " ленты; здесь машина с одной лентой");
    }
    pugi::xml_node automaton = structure.child("automaton");
    if (!automaton)
        automaton = structure;
    // A block holds a machine when it has states or transitions inside it, or
    // when the element its <tag> names does; those elements are found in one
    // pass, so a file of many blocks is read in time proportional to its size.
    const auto machineIn = [](const pugi::xml_node& node) {
        return static_cast<bool>(node.find_node([](const pugi::xml_node& n) {
            const std::string_view name = n.name();
            return name == "state" || name == "block" || name == "transition";
        }));
    };
    std::set<std::string> holders;
    for (const pugi::xml_node& parent : {automaton, structure})
        for (const pugi::xml_node inner : parent.children()) {
            const std::string_view name = inner.name();
            if (inner.type() == pugi::node_element && name != "state" && name != "block" && name != "transition" &&
                name != "automaton" && machineIn(inner))
                holders.insert(std::string(name));
        }
    const auto holdsMachine = [&](const pugi::xml_node& block) {
        return machineIn(block) || holders.count(Trimmed(block.child_value("tag"))) > 0;
    };

    ForeignMachine m;
    m.BlankName = "";
    std::map<std::string, std::string> nameOfId;
    std::set<std::string> names;
    int count = 0;
    for (const pugi::xml_node state : automaton.children()) {
        const std::string_view kind = state.name();
        if (kind != "state" && kind != "block")
            continue;
        if (kind == "block" && holdsMachine(state))
            return refuse(lineOf(state), "<block>",
                          "строительные блоки JFLAP (машина внутри состояния «" + std::string(state.attribute("name").value())
                              + "») здесь не поддерживаются");
        if (++count > kMaxForeignStates)
            return fail(lineOf(state), "<" + std::string(kind) + ">", "больше " + std::to_string(kMaxForeignStates) + " состояний");
        const std::string element = "<" + std::string(kind) + ">";
        const std::string id = state.attribute("id").value();
        std::string name = state.attribute("name").value();
        if (id.empty())
            return fail(lineOf(state), element, "у состояния нет атрибута id");
        if (name.empty())
            name = "q" + id;
        if (nameOfId.count(id))
            return fail(lineOf(state), element, "второе состояние с id=\"" + id + "\"");
        // Two states may carry one label in JFLAP; the id tells them apart here.
        if (names.count(name))
            name += " (" + id + ")";
        if (!IsStateName(name) || names.count(name))
            return fail(lineOf(state), element, "имя состояния длиннее " + std::to_string(kMaxForeignNameBytes)
                                                      + " байт, не в UTF-8, с управляющим знаком или повторено");
        nameOfId.emplace(id, name);
        names.insert(name);
        ForeignState& s = m.AddState(name);
        if (state.child("final"))
            s.End = ForeignEnd::Accept;
        if (state.child("initial")) {
            if (!m.Start.empty())
                return fail(lineOf(state), element, "второе начальное состояние («" + m.Start + "» и «" + name + "»)");
            m.Start = name;
        }
    }
    if (m.Start.empty())
        return fail(0, {}, "ни одно состояние не отмечено начальным (<initial/>)");

    struct Pending {
        ForeignTransition T;
        bool AnyRead = false;
        bool ButBlank = false;  // '!': AnyRead without the blank
        bool SameWrite = false;
    };
    std::vector<Pending> pending;
    const auto symbolOf = [&](const pugi::xml_node& transition, const char* tag, std::string& symbol,
                              bool& any) -> std::optional<ForeignError> {
        const pugi::xml_node node = transition.child(tag);
        const std::string element = std::string("<") + tag + ">";
        if (!node)
            return ForeignError{lineOf(transition), "<transition>", "нет элемента " + element};
        if (node.attribute("tape"))
            return ForeignError{lineOf(node), element, "переход для нескольких лент; здесь машина с одной лентой", true};
        symbol = node.child_value();
        if (symbol == kShownBlank)
            symbol.clear();
        any = symbol == kAny;
        if (any) {
            symbol.clear();
            return std::nullopt;
        }
        if (symbol.empty() || IsOneCharacter(symbol))
            return std::nullopt;
        if (symbol.find_first_of("!}") != std::string::npos)
            return ForeignError{lineOf(node), element,
                                "«" + symbol + "» — запись строительных блоков JFLAP (отрицание, переменная), её здесь нет"};
        return ForeignError{lineOf(node), element, "символ «" + symbol + "» — не один печатный знак; на клетке ленты один знак"};
    };
    for (const pugi::xml_node transition : automaton.children("transition")) {
        if (pending.size() >= static_cast<size_t>(kMaxForeignTransitions))
            return fail(lineOf(transition), "<transition>", "больше " + std::to_string(kMaxForeignTransitions) + " переходов");
        Pending p;
        p.T.Line = lineOf(transition);
        const std::string from = Trimmed(transition.child_value("from"));
        const std::string to = Trimmed(transition.child_value("to"));
        const auto fromIt = nameOfId.find(from);
        const auto toIt = nameOfId.find(to);
        if (fromIt == nameOfId.end() || toIt == nameOfId.end())
            return fail(p.T.Line, "<transition>",
                        "переход из или в состояние, которого нет (id \"" + (fromIt == nameOfId.end() ? from : to) + "\")");
        p.T.From = fromIt->second;
        p.T.To = toIt->second;
        if (auto e = symbolOf(transition, "read", p.T.Read, p.AnyRead))
            return out.Error = *e, out;
        if (p.T.Read == kAnyButBlank) {
            p.T.Read.clear();
            p.AnyRead = p.ButBlank = true;
        }
        if (auto e = symbolOf(transition, "write", p.T.Write, p.SameWrite))
            return out.Error = *e, out;
        const pugi::xml_node moveNode = transition.child("move");
        if (moveNode.attribute("tape"))
            return refuse(lineOf(moveNode), "<move>", "переход для нескольких лент; здесь машина с одной лентой");
        const std::string move = Trimmed(moveNode.child_value());
        if (move == "L")
            p.T.Move = ForeignMove::Left;
        else if (move == "R")
            p.T.Move = ForeignMove::Right;
        else if (move == "S")
            p.T.Move = ForeignMove::Stay;
        else
            return fail(moveNode ? lineOf(moveNode) : p.T.Line, "<move>", "ход «" + move + "»; нужно L, R или S");
        if (!p.AnyRead)
            m.AddSymbol(p.T.Read);
        if (!p.SameWrite)
            m.AddSymbol(p.T.Write);
        pending.push_back(std::move(p));
    }
    // The transitions of their own first, then '~' and '!' over the symbols they leave.
    bool expandedAny = false, expandedButBlank = false;
    for (const Pending& p : pending)
        if (!p.AnyRead) {
            ForeignTransition t = p.T;
            if (p.SameWrite)
                t.Write = t.Read;
            m.Transitions.push_back(std::move(t));
        }
    std::vector<std::string> alphabet{kBlank};
    alphabet.insert(alphabet.end(), m.Symbols.begin(), m.Symbols.end());
    std::set<std::pair<std::string, std::string>> given;
    for (const ForeignTransition& t : m.Transitions)
        given.insert({t.From, t.Read});
    std::set<std::pair<std::string, std::string>> byWildcard;
    for (const Pending& p : pending) {
        if (!p.AnyRead)
            continue;
        (p.ButBlank ? expandedButBlank : expandedAny) = true;
        for (const std::string& symbol : alphabet) {
            if (given.count({p.T.From, symbol}) || (p.ButBlank && symbol == kBlank))
                continue;
            if (!byWildcard.insert({p.T.From, symbol}).second)
                return refuse(p.T.Line, "<transition>",
                              "машина недетерминирована: второй переход «~» или «!» из состояния «" + p.T.From
                                  + "» по символу " + ShownSymbol(symbol));
            if (m.Transitions.size() >= static_cast<size_t>(kMaxForeignTransitions))
                return fail(p.T.Line, "<transition>", "с «~» выходит больше " + std::to_string(kMaxForeignTransitions) + " переходов");
            ForeignTransition t = p.T;
            t.Read = symbol;
            if (p.SameWrite)
                t.Write = symbol;
            m.Transitions.push_back(std::move(t));
        }
    }
    if (expandedAny)
        m.Notes.push_back("переходы «~» развёрнуты по всем символам машины");
    if (expandedButBlank)
        m.Notes.push_back("переходы «!» развёрнуты по всем символам машины, кроме пустой клетки");
    // The order of the file: a nondeterministic pair is told at its second transition.
    std::stable_sort(m.Transitions.begin(), m.Transitions.end(),
                     [](const ForeignTransition& a, const ForeignTransition& b) { return a.Line < b.Line; });
    if (auto error = FinishReading(m, [](const ForeignTransition&) { return std::string("<transition>"); }))
        return out.Error = *error, out;
    out.Machine = std::move(m);
    return out;
}

ForeignWriting JflapFormat::Write(const ForeignMachine& original) const
{
    ForeignWriting out;
    // A machine that reads an empty cell as a sign of JFLAP's own has it written as the blank.
    const std::string_view empty = original.EmptyReadsAs;
    ForeignMachine folded;
    const bool fold = empty == kAny || empty == kShownBlank || empty == kAnyButBlank;
    if (fold) {
        folded = original;
        FoldIntoBlank(folded, out.Notes);
    }
    const ForeignMachine& given = fold ? folded : original;
    // "!" too: every state that has commands reads it, if only to halt on it.
    for (const std::string& s : given.Symbols)
        if (s == kAny || s == kShownBlank || s == kAnyButBlank) {
            out.Error = "символ «" + s + "» в JFLAP означает "
                        + (s == kAny ? "любой символ" : s == kShownBlank ? "пустую клетку" : "любой символ, кроме пустой клетки")
                        + ", его не записать";
            return out;
        }
    // A state without a command for a symbol halts here; JFLAP rejects a halt
    // outside a final state, so such a halt is written as a step in place into one.
    ForeignMachine machine = given;
    std::set<std::pair<std::string, std::string>> leaves;
    for (const ForeignTransition& t : machine.Transitions)
        leaves.insert({t.From, t.Read});
    std::vector<std::string> symbols{kBlank};
    symbols.insert(symbols.end(), machine.Symbols.begin(), machine.Symbols.end());
    std::string halt;
    for (const ForeignState& s : machine.States)
        if (s.End == ForeignEnd::Halt || s.End == ForeignEnd::Accept) {
            halt = s.Name;
            break;
        }
    std::vector<ForeignTransition> halts;
    for (const ForeignState& s : machine.States) {
        if (s.End != ForeignEnd::None)
            continue;
        for (const std::string& symbol : symbols)
            if (!leaves.count({s.Name, symbol}))
                halts.push_back({s.Name, symbol, symbol, ForeignMove::Stay, {}, 0});
    }
    if (!halts.empty()) {
        if (halt.empty()) {
            halt = "halt";
            while (machine.FindState(halt))
                halt += "'";
            machine.AddState(halt).End = ForeignEnd::Halt;
        }
        for (ForeignTransition& t : halts)
            t.To = halt;
        machine.Transitions.insert(machine.Transitions.end(), halts.begin(), halts.end());
        out.Notes.push_back("остановка на клетке без команды записана переходом на месте в конечное состояние «" + halt
                            + "»: в JFLAP остановка вне конечного состояния — отказ");
    }
    std::map<std::string, size_t> idOf;
    for (size_t i = 0; i < machine.States.size(); ++i)
        idOf[machine.States[i].Name] = i;
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<structure>\n";
    x += "\t<type>turing</type>\n\t<automaton>\n";
    // The states on a circle, so JFLAP shows them apart.
    const size_t n = machine.States.size();
    const double radius = 60.0 + 25.0 * static_cast<double>(n);
    for (size_t i = 0; i < n; ++i) {
        const ForeignState& s = machine.States[i];
        const double angle = 2 * M_PI * static_cast<double>(i) / static_cast<double>(std::max<size_t>(n, 1));
        char pos[96];
        std::snprintf(pos, sizeof pos, "\t\t\t<x>%.1f</x>\n\t\t\t<y>%.1f</y>\n", radius + 50 + radius * std::cos(angle),
                      radius + 50 + radius * std::sin(angle));
        x += "\t\t<state id=\"" + std::to_string(i) + "\" name=\"" + XmlEscaped(s.Name) + "\">\n" + pos;
        if (s.Name == machine.Start)
            x += "\t\t\t<initial/>\n";
        if (s.End != ForeignEnd::None)
            x += "\t\t\t<final/>\n";
        x += "\t\t</state>\n";
    }
    const auto element = [](const char* tag, const std::string& value) {
        return value.empty() ? std::string("\t\t\t<") + tag + "/>\n"
                             : std::string("\t\t\t<") + tag + ">" + XmlEscaped(value) + "</" + tag + ">\n";
    };
    for (const ForeignTransition& t : machine.Transitions) {
        x += "\t\t<transition>\n";
        x += "\t\t\t<from>" + std::to_string(idOf[t.From]) + "</from>\n";
        x += "\t\t\t<to>" + std::to_string(idOf[t.To]) + "</to>\n";
        x += element("read", t.Read) + element("write", t.Write);
        x += std::string("\t\t\t<move>") + static_cast<char>(t.Move) + "</move>\n\t\t</transition>\n";
    }
    x += "\t</automaton>\n</structure>\n";
    if (!machine.Input.empty())
        out.Notes.push_back("лента в файл JFLAP не входит: её вводят там при запуске");
    if (std::any_of(machine.States.begin(), machine.States.end(),
                    [](const ForeignState& s) { return s.End == ForeignEnd::Reject || s.End == ForeignEnd::Halt; }))
        out.Notes.push_back("состояния без команд записаны конечными (<final/>): в JFLAP это приём");
    out.Bytes = std::move(x);
    return out;
}
