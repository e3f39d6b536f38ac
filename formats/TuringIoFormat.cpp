// The YAML of the turingmachine.io visualiser: `blank` (one character),
// `start state`, an optional `input`, and `table`, a map from each state to
// its instructions (nothing for a state without any). An instruction is keyed
// by a symbol or a list of symbols and is a move (`L`, `R`) alone, or a map
// with an optional `write` and one move whose value is the next state
// (nothing: the same state), or a name of `synonyms`, a map of such
// instructions.
#include "TuringIoFormat.h"

#include "TapeAlphabet.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace {

struct YamlError {
    int Line;
    std::string Element;
    std::string Text;
    bool NoCounterpart = false;
};

int LineOf(const YAML::Node& node) { return node.Mark().is_null() ? 0 : node.Mark().line + 1; }

// yaml-cpp descends into nested collections by recursion: bound the nesting
// before it does. Flow brackets count, and so do the block levels a line
// opens: its indentation (a level takes a column at least) and the compact
// "- - x" or "? " that open one each. Only the YAML's own brackets count: not
// those of a comment, nor those of a quoted scalar that opens where a scalar
// may begin and closes on its line; a closing bracket never takes the count
// below zero. Any other quote (one left open, a multi-line scalar, an
// apostrophe in plain text) may mean the scanner no longer knows what is
// quoted: from there on every bracket counts, so no quote can hide structure.
bool TooDeep(std::string_view bytes)
{
    constexpr size_t kMaxIndent = 16 * kMaxForeignDepth;
    int flow = 0;
    bool lost = false;  // a quote not understood: count every bracket from here on
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view line = bytes.substr(at, end - at);
        at = end + 1;
        size_t i = 0;
        size_t indent = 0;
        while (i < line.size() && line[i] == ' ') {
            if (++indent > kMaxIndent)
                return true;
            ++i;
        }
        int compact = 0;
        while (i < line.size() && (line[i] == '-' || line[i] == '?') && (i + 1 == line.size() || line[i + 1] == ' ')) {
            if (++compact > kMaxForeignDepth)
                return true;
            for (++i; i < line.size() && line[i] == ' ';)
                ++i;
        }
        // The last character of the structure before a quote: a quote opens a
        // scalar only where a scalar may begin.
        char before = '\0';
        for (; i < line.size(); ++i) {
            const char c = line[i];
            if (!lost && c == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
                break;
            if (!lost && (c == '\'' || c == '"') &&
                (before == '\0' || before == '[' || before == '{' || before == ',' ||
                 ((before == ':' || before == '-' || before == '?') && (line[i - 1] == ' ' || line[i - 1] == '\t')))) {
                size_t close = i + 1;
                for (; close < line.size(); ++close) {
                    if (c == '"' && line[close] == '\\') {
                        ++close;
                    } else if (line[close] == c) {
                        if (c == '\'' && close + 1 < line.size() && line[close + 1] == '\'')
                            ++close;
                        else
                            break;
                    }
                }
                if (close < line.size()) {
                    i = close;
                    before = c;
                    continue;
                }
            }
            if (c == '\'' || c == '"')
                lost = true;
            if (c == '[' || c == '{') {
                if (++flow > kMaxForeignDepth)
                    return true;
            } else if (c == ']' || c == '}') {
                flow = std::max(flow - 1, 0);
            }
            if (c != ' ' && c != '\t')
                before = c;
        }
    }
    return false;
}

std::string Scalar(const YAML::Node& node) { return node.IsScalar() ? node.Scalar() : std::string(); }

class Reader {
public:
    explicit Reader(ForeignMachine& m) : m_(m) {}

    std::string Symbol(const YAML::Node& node, const std::string& element)
    {
        if (!node.IsScalar())
            throw YamlError{LineOf(node), element, "символ должен быть строкой из одного знака"};
        std::string s = node.Scalar();
        if (s == m_.BlankName)
            return kBlank;
        if (!IsOneCharacter(s))
            throw YamlError{LineOf(node), element, "символ «" + s + "» — не один печатный знак; на клетке ленты один знак"};
        return s;
    }

    std::string StateName(const YAML::Node& node, const std::string& element)
    {
        if (!node.IsScalar())
            throw YamlError{LineOf(node), element, "имя состояния должно быть строкой"};
        const std::string& s = node.Scalar();
        if (!IsStateName(s))
            throw YamlError{LineOf(node), element, "имя состояния пусто, длиннее " + std::to_string(kMaxForeignNameBytes)
                                                       + " байт или с управляющим знаком"};
        return s;
    }

    static std::optional<ForeignMove> Move(const std::string& text)
    {
        if (text == "L")
            return ForeignMove::Left;
        if (text == "R")
            return ForeignMove::Right;
        if (text == "S")
            return ForeignMove::Stay;
        return std::nullopt;
    }

    void Instruction(const std::string& state, const YAML::Node& key, const YAML::Node& given)
    {
        const std::string element = "table." + state;
        // A name of `synonyms` stands for its instruction (a YAML::Node
        // assigned would change the tree it came from: chosen by reference).
        const YAML::Node* chosen = &given;
        if (given.IsScalar() && !Move(given.Scalar())) {
            const auto it = synonyms_.find(given.Scalar());
            if (it != synonyms_.end())
                chosen = &it->second;
        }
        const YAML::Node& value = *chosen;
        std::vector<std::string> reads;
        if (key.IsSequence()) {
            for (const YAML::Node& k : key)
                reads.push_back(Symbol(k, element));
        } else {
            reads.push_back(Symbol(key, element));
        }
        ForeignTransition t;
        t.From = state;
        t.To = state;
        t.Line = LineOf(key);
        std::optional<std::string> write;
        if (value.IsScalar()) {
            const auto move = Move(value.Scalar());
            if (!move)
                throw YamlError{LineOf(value), element, "команда «" + value.Scalar() + "»; нужно L, R или имя из synonyms"};
            t.Move = *move;
        } else if (value.IsMap()) {
            bool moved = false;
            for (const auto& item : value) {
                const std::string k = Scalar(item.first);
                if (k == "write") {
                    write = Symbol(item.second, element + ".write");
                } else if (const auto move = Move(k)) {
                    if (moved)
                        throw YamlError{LineOf(item.first), element, "у команды два хода"};
                    moved = true;
                    t.Move = *move;
                    if (!item.second.IsNull())
                        t.To = StateName(item.second, element);
                } else {
                    throw YamlError{LineOf(item.first), element, "в команде ключ «" + k + "»; нужны write и L или R"};
                }
            }
            if (!moved)
                throw YamlError{LineOf(value), element, "у команды нет хода (L или R)"};
        } else {
            throw YamlError{LineOf(key), element, "команда должна быть ходом L, R или картой {write: ..., L: ...}"};
        }
        for (const std::string& read : reads) {
            if (m_.Transitions.size() >= static_cast<size_t>(kMaxForeignTransitions))
                throw YamlError{t.Line, element, "больше " + std::to_string(kMaxForeignTransitions) + " команд"};
            ForeignTransition one = t;
            one.Read = read;
            one.Write = write ? *write : read;
            m_.Transitions.push_back(std::move(one));
        }
    }

    void Read(const YAML::Node& root)
    {
        if (!root.IsMap())
            throw YamlError{LineOf(root), {}, "это не машина turingmachine.io: в начале файла нет ключей blank, start state, table"};
        for (const auto& item : root) {
            const std::string k = Scalar(item.first);
            if (k == "tapes") {
                if (Scalar(item.second) != "1")
                    throw YamlError{LineOf(item.first), "tapes", "у машины " + Scalar(item.second) + " ленты; здесь машина с одной лентой", true};
            } else if (k != "blank" && k != "start state" && k != "input" && k != "table" && k != "synonyms") {
                m_.Notes.push_back("ключ «" + k + "» файла не используется");
            }
        }
        const YAML::Node blank = root["blank"];
        if (!blank)
            throw YamlError{0, "blank", "не задан символ пустой клетки (blank)"};
        if (!blank.IsScalar() || (!IsOneCharacter(blank.Scalar()) && blank.Scalar() != " "))
            throw YamlError{LineOf(blank), "blank", "пустая клетка (blank) должна быть одним знаком"};
        m_.BlankName = blank.Scalar();
        const YAML::Node start = root["start state"];
        if (!start)
            throw YamlError{0, "start state", "не задано начальное состояние (start state)"};
        m_.Start = StateName(start, "start state");
        if (const YAML::Node synonyms = root["synonyms"]) {
            if (!synonyms.IsMap())
                throw YamlError{LineOf(synonyms), "synonyms", "синонимы (synonyms) должны быть картой «имя: команда»"};
            for (const auto& item : synonyms) {
                if (!item.first.IsScalar())
                    throw YamlError{LineOf(item.first), "synonyms", "имя синонима должно быть строкой"};
                synonyms_[item.first.Scalar()] = item.second;
            }
        }
        const YAML::Node table = root["table"];
        if (!table || !table.IsMap())
            throw YamlError{table ? LineOf(table) : 0, "table", "нет таблицы команд (table)"};
        for (const auto& item : table) {
            const std::string state = StateName(item.first, "table");
            if (m_.FindState(state))
                throw YamlError{LineOf(item.first), "table." + state, "состояние «" + state + "» описано дважды"};
            if (m_.States.size() >= static_cast<size_t>(kMaxForeignStates))
                throw YamlError{LineOf(item.first), "table", "больше " + std::to_string(kMaxForeignStates) + " состояний"};
            m_.AddState(state);
            const YAML::Node& rules = item.second;
            if (rules.IsNull())
                continue;
            if (!rules.IsMap())
                throw YamlError{LineOf(rules), "table." + state, "команды состояния должны быть картой «символ: команда»"};
            for (const auto& rule : rules)
                Instruction(state, rule.first, rule.second);
        }
        for (const ForeignTransition& t : m_.Transitions)
            if (!m_.FindState(t.To))
                throw YamlError{t.Line, "table." + t.From, "переход в состояние «" + t.To + "», которого нет в таблице"};
        if (!m_.FindState(m_.Start))
            throw YamlError{LineOf(start), "start state", "начального состояния «" + m_.Start + "» нет в таблице"};
        if (const YAML::Node input = root["input"]) {
            if (!input.IsScalar())
                throw YamlError{LineOf(input), "input", "лента (input) должна быть строкой"};
            // A character has at most four bytes: a longer text is refused unsplit.
            if (input.Scalar().size() > 4 * static_cast<size_t>(kMaxForeignInput))
                throw YamlError{LineOf(input), "input", "лента длиннее " + std::to_string(kMaxForeignInput) + " знаков"};
            const auto chars = SplitCharacters(input.Scalar());
            if (!chars)
                throw YamlError{LineOf(input), "input", "лента (input) не в UTF-8"};
            if (chars->size() > static_cast<size_t>(kMaxForeignInput))
                throw YamlError{LineOf(input), "input", "лента длиннее " + std::to_string(kMaxForeignInput) + " знаков"};
            for (const std::string& c : *chars) {
                if (c != m_.BlankName && !IsOneCharacter(c))
                    throw YamlError{LineOf(input), "input", "на ленте знак, который не может быть символом"};
                m_.Input.push_back(c == m_.BlankName ? kBlank : c);
            }
        }
    }

private:
    ForeignMachine& m_;
    std::unordered_map<std::string, YAML::Node> synonyms_;
};

// A scalar as YAML reads it back: in double quotes, with the quote, the
// backslash and every control character escaped.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", u);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

ForeignReading TuringIoFormat::Read(std::string_view bytes) const
{
    ForeignReading out;
    if (bytes.size() > static_cast<size_t>(kMaxForeignFileBytes)) {
        out.Error = {0, {}, "файл больше " + std::to_string(kMaxForeignFileBytes / (1024 * 1024)) + " МБ"};
        return out;
    }
    if (!IsUtf8(bytes)) {
        out.Error = {0, {}, "текст не в кодировке UTF-8"};
        return out;
    }
    if (TooDeep(bytes)) {
        out.Error = {0, {}, "вложенность YAML глубже " + std::to_string(kMaxForeignDepth) + " уровней"};
        return out;
    }
    ForeignMachine m;
    try {
        const YAML::Node root = YAML::Load(std::string(bytes));
        Reader(m).Read(root);
    } catch (const YamlError& e) {
        out.Error = {e.Line, e.Element, e.Text, e.NoCounterpart};
        return out;
    } catch (const YAML::Exception& e) {
        out.Error = {e.mark.is_null() ? 0 : e.mark.line + 1, {}, "файл повреждён: YAML не читается (" + e.msg + ")"};
        return out;
    }
    if (auto error = FinishReading(m, [](const ForeignTransition& t) { return "table." + t.From; }))
        return out.Error = *error, out;
    out.Machine = std::move(m);
    return out;
}

ForeignWriting TuringIoFormat::Write(const ForeignMachine& machine) const
{
    ForeignWriting out;
    const std::string blank = machine.BlankName.empty() || !IsOneCharacter(machine.BlankName) ? " " : machine.BlankName;
    if (std::find(machine.Symbols.begin(), machine.Symbols.end(), blank) != machine.Symbols.end()) {
        out.Error = "символ «" + blank + "» совпадает с пустой клеткой файла";
        return out;
    }
    const auto symbol = [&](const std::string& s) { return Quoted(s.empty() ? blank : s); };
    std::string y;
    if (!machine.Input.empty()) {
        std::string input;
        for (const std::string& s : machine.Input)
            input += s.empty() ? blank : s;
        y += "input: " + Quoted(input) + "\n";
    }
    y += "blank: " + Quoted(blank) + "\n";
    y += "start state: " + Quoted(machine.Start) + "\n";
    y += "table:\n";
    bool stays = false;
    std::unordered_map<std::string, std::vector<const ForeignTransition*>> byState;
    for (const ForeignTransition& t : machine.Transitions)
        byState[t.From].push_back(&t);
    for (const ForeignState& s : machine.States) {
        y += "  " + Quoted(s.Name) + ":";
        bool any = false;
        for (const ForeignTransition* each : byState[s.Name]) {
            const ForeignTransition& t = *each;
            if (!any)
                y += "\n";
            any = true;
            stays = stays || t.Move == ForeignMove::Stay;
            y += "    " + symbol(t.Read) + ": {";
            if (t.Write != t.Read)
                y += "write: " + symbol(t.Write) + ", ";
            y += std::string(1, static_cast<char>(t.Move)) + ": " + Quoted(t.To) + "}\n";
        }
        if (!any)
            y += "\n";
    }
    if (stays)
        out.Notes.push_back("ход на месте записан как S; turingmachine.io знает только L и R");
    if (std::any_of(machine.States.begin(), machine.States.end(),
                    [](const ForeignState& s) { return s.End == ForeignEnd::Accept || s.End == ForeignEnd::Reject; }))
        out.Notes.push_back("приём и отказ в файле turingmachine.io не различаются: там машина просто останавливается");
    out.Bytes = std::move(y);
    return out;
}
