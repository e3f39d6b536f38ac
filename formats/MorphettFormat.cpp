// The plain rules of morphett.info's simulator: a rule a line,
// "state symbol new-symbol direction new-state", ';' starting a comment,
// '_' the blank, '*' a wildcard (any symbol or state when read, no change
// when written), directions l, r and '*' (stay), the run starting in state
// "0" and halting in any state whose name begins with "halt" in any case
// ("Halt", "HALT-accept").
#include "MorphettFormat.h"

#include "TapeAlphabet.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <utility>

namespace {

constexpr std::string_view kWild = "*";
constexpr std::string_view kMorphettBlank = "_";

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i]))
            ++i;
        const size_t start = i;
        while (i < line.size() && !IsSpace(line[i]))
            ++i;
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

std::optional<ForeignMove> MoveOf(std::string_view word)
{
    std::string w(word);
    std::transform(w.begin(), w.end(), w.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (w == "l" || w == "<" || w == "left")
        return ForeignMove::Left;
    if (w == "r" || w == ">" || w == "right")
        return ForeignMove::Right;
    if (w == "*" || w == "s" || w == "=" || w == "stay" || w == "n")
        return ForeignMove::Stay;
    return std::nullopt;
}

std::string AsciiLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// morphett.info ignores the case of "halt".
bool IsHaltName(std::string_view name) { return AsciiLower(name.substr(0, 4)) == "halt"; }

ForeignEnd EndOf(std::string_view name)
{
    if (!IsHaltName(name))
        return ForeignEnd::None;
    const std::string lower = AsciiLower(name);
    if (lower == "halt-accept")
        return ForeignEnd::Accept;
    if (lower == "halt-reject")
        return ForeignEnd::Reject;
    return ForeignEnd::Halt;
}

// The end of the line that starts at `at` and where the next one starts: a
// line ends with LF, CR LF or a CR alone (as old Mac editors end it).
std::pair<size_t, size_t> LineEnd(std::string_view bytes, size_t at)
{
    const size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string_view::npos)
        return {bytes.size(), bytes.size() + 1};
    if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n')
        return {end, end + 2};
    return {end, end + 1};
}

struct Rule {
    std::string From, Read, Write, To;
    ForeignMove Move;
    int Line;
};

}  // namespace

bool MorphettFormat::TakesName(std::string_view fileName) const
{
    const std::string ext = LowerExtension(fileName);
    return ext == "txt" || ext == "tm";
}

bool MorphettFormat::LooksLike(std::string_view bytes) const
{
    // The first line that is not a comment has five words and a direction.
    size_t at = 0;
    for (int lines = 0; at < bytes.size() && lines < 200; ++lines) {
        const auto [end, next] = LineEnd(bytes, at);
        std::string_view line = bytes.substr(at, end - at);
        line = line.substr(0, line.find(';'));
        const auto words = Words(line);
        if (!words.empty())
            return (words.size() == 5 || (words.size() == 6 && words[5] == "!")) && MoveOf(words[3]).has_value();
        at = next;
    }
    return false;
}

ForeignReading MorphettFormat::Read(std::string_view bytes) const
{
    ForeignReading out;
    const auto fail = [&](int line, std::string text) {
        out.Error = {line, {}, std::move(text)};
        return out;
    };
    const auto refuse = [&](int line, std::string text) {
        out.Error = {line, {}, std::move(text), true};
        return out;
    };
    if (bytes.size() > static_cast<size_t>(kMaxForeignFileBytes))
        return fail(0, "файл больше " + std::to_string(kMaxForeignFileBytes / (1024 * 1024)) + " МБ");
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    if (!IsUtf8(bytes))
        return fail(0, "текст не в кодировке UTF-8");

    ForeignMachine m;
    m.BlankName = std::string(kMorphettBlank);
    m.Start = "0";
    std::vector<Rule> rules;
    std::vector<std::string> states{"0"};
    std::set<std::string> knownStates{"0"};
    const auto addState = [&](const std::string& name) {
        if (name != kWild && knownStates.insert(name).second)
            states.push_back(name);
    };
    int lineNo = 0;
    size_t at = 0;
    while (at <= bytes.size()) {
        ++lineNo;
        const auto [end, next] = LineEnd(bytes, at);
        std::string_view line = bytes.substr(at, end - at);
        at = next;
        line = line.substr(0, line.find(';'));
        auto words = Words(line);
        if (words.empty())
            continue;
        // A breakpoint does not change what the machine does.
        if (words.size() == 6 && words[5] == "!")
            words.pop_back();
        if (words.size() != 5)
            return fail(lineNo, "правило из " + std::to_string(words.size())
                                    + " слов; нужно пять: состояние, символ, новый символ, направление, новое состояние");
        for (size_t k : {size_t{0}, size_t{4}})
            if (words[k].size() > static_cast<size_t>(kMaxForeignNameBytes))
                return fail(lineNo, "имя состояния длиннее " + std::to_string(kMaxForeignNameBytes) + " байт");
        for (size_t k : {size_t{1}, size_t{2}}) {
            const std::string_view w = words[k];
            if (w != kWild && w != kMorphettBlank && !IsOneCharacter(w))
                return fail(lineNo, "символ «" + std::string(w) + "» — не один печатный знак; на клетке ленты один знак");
        }
        const auto move = MoveOf(words[3]);
        if (!move)
            return fail(lineNo, "направление «" + std::string(words[3]) + "»; нужно l, r или *");
        if (rules.size() >= static_cast<size_t>(kMaxForeignTransitions))
            return fail(lineNo, "больше " + std::to_string(kMaxForeignTransitions) + " правил");
        const auto symbol = [](std::string_view w) { return w == kMorphettBlank ? kBlank : std::string(w); };
        Rule r{std::string(words[0]), symbol(words[1]), symbol(words[2]), std::string(words[4]), *move, lineNo};
        addState(r.From);
        addState(r.To);
        if (r.Read != kWild)
            m.AddSymbol(r.Read);
        if (r.Write != kWild)
            m.AddSymbol(r.Write);
        rules.push_back(std::move(r));
        if (end == bytes.size())
            break;
    }
    if (states.size() > static_cast<size_t>(kMaxForeignStates))
        return fail(0, "больше " + std::to_string(kMaxForeignStates) + " состояний");
    for (const std::string& s : states)
        m.AddState(s).End = EndOf(s);

    // The most specific rule wins: the state and the symbol, the state and
    // any symbol, any state and the symbol, any state and any symbol. Two
    // rules of the same kind for one pair are a choice the machine cannot make.
    std::map<std::tuple<int, std::string, std::string>, const Rule*> byKind;
    for (const Rule& r : rules) {
        const int kind = (r.From == kWild ? 2 : 0) + (r.Read == kWild ? 1 : 0);
        if (!byKind.emplace(std::tuple{kind, r.From, r.Read}, &r).second)
            return refuse(r.Line, "машина недетерминирована: второе правило для состояния «" + r.From + "» и символа "
                                      + (r.Read == kWild ? std::string("*") : ShownSymbol(r.Read))
                                      + "; здесь у каждой пары «состояние, символ» одна команда");
    }
    std::vector<std::string> alphabet{kBlank};
    alphabet.insert(alphabet.end(), m.Symbols.begin(), m.Symbols.end());
    const bool anyWild = std::any_of(rules.begin(), rules.end(),
                                     [](const Rule& r) { return r.From == kWild || r.Read == kWild; });
    if (anyWild && states.size() * alphabet.size() > static_cast<size_t>(kMaxForeignTransitions))
        return fail(0, "с подстановками «*» выходит больше " + std::to_string(kMaxForeignTransitions) + " правил");
    const auto pick = [&](const std::string& state, const std::string& symbol) -> const Rule* {
        const std::array<std::pair<std::string, std::string>, 4> order{
            {{state, symbol}, {state, std::string(kWild)}, {std::string(kWild), symbol}, {std::string(kWild), std::string(kWild)}}};
        for (int kind = 0; kind < 4; ++kind) {
            auto it = byKind.find({kind, order[static_cast<size_t>(kind)].first, order[static_cast<size_t>(kind)].second});
            if (it != byKind.end())
                return it->second;
        }
        return nullptr;
    };
    std::set<std::string> withRules;
    for (const Rule& r : rules)
        withRules.insert(r.From);
    for (const std::string& state : states) {
        if (EndOf(state) != ForeignEnd::None) {
            // A halting state is never left; say so only of rules given for it.
            if (withRules.count(state))
                m.Notes.push_back("правила состояния «" + state + "» не выполняются никогда (в нём машина останавливается) и опущены");
            continue;
        }
        for (const std::string& symbol : alphabet) {
            const Rule* r = pick(state, symbol);
            if (!r)
                continue;
            ForeignTransition t;
            t.From = state;
            t.Read = symbol;
            t.Write = r->Write == kWild ? symbol : r->Write;
            t.Move = r->Move;
            t.To = r->To == kWild ? state : r->To;
            t.Line = r->Line;
            m.Transitions.push_back(std::move(t));
        }
    }
    if (anyWild)
        m.Notes.push_back("правила с «*» развёрнуты по всем символам и состояниям файла");
    if (auto error = FinishReading(m))
        return fail(error->Line, error->Text);
    out.Machine = std::move(m);
    return out;
}

namespace {

// A name Morphett reads as one word.
std::string Word(std::string name)
{
    for (char& c : name)
        if (IsSpace(c) || c == ';' || c == '\n')
            c = '_';
    if (name.empty() || name == kWild)
        name = "s" + name;
    return name;
}

}  // namespace

ForeignWriting MorphettFormat::Write(const ForeignMachine& given) const
{
    ForeignWriting out;
    // "_" is the blank there: a machine that reads an empty cell as "_" has it written so.
    ForeignMachine folded;
    const bool fold = given.EmptyReadsAs == kMorphettBlank;
    if (fold) {
        folded = given;
        FoldIntoBlank(folded, out.Notes);
    }
    const ForeignMachine& machine = fold ? folded : given;
    for (const std::string& s : machine.Symbols)
        if (s == kMorphettBlank || s == kWild || s == ";") {
            out.Error = "символ «" + s + "» в правилах morphett.info означает другое, его не записать";
            return out;
        }
    // The start is "0" there, halting states begin with "halt".
    std::map<std::string, std::string> names;
    std::set<std::string> taken;
    for (const ForeignState& s : machine.States) {
        std::string name = Word(s.Name);
        if (s.Name == machine.Start)
            name = "0";
        else if (s.End != ForeignEnd::None && !IsHaltName(name))
            name = s.End == ForeignEnd::Accept ? "halt-accept" : s.End == ForeignEnd::Reject ? "halt-reject" : "halt-" + name;
        else if (s.End == ForeignEnd::None && IsHaltName(name))
            name = "_" + name;
        while (!taken.insert(name).second)
            name += "'";
        names[s.Name] = name;
    }
    const auto nameOf = [&](const std::string& state) {
        auto it = names.find(state);
        return it == names.end() ? Word(state) : it->second;
    };
    const auto symbol = [](const std::string& s) { return s.empty() ? std::string(kMorphettBlank) : s; };
    std::string text = "; Машина Тьюринга: правила «состояние символ новый-символ направление новое-состояние»\n";
    for (const ForeignState& s : machine.States)
        if (names[s.Name] != Word(s.Name))
            text += "; " + Word(s.Name) + " = " + names[s.Name] + "\n";
    for (const ForeignTransition& t : machine.Transitions) {
        const char move = t.Move == ForeignMove::Left ? 'l' : t.Move == ForeignMove::Right ? 'r' : '*';
        text += nameOf(t.From) + ' ' + symbol(t.Read) + ' ' + symbol(t.Write) + ' ' + move + ' ' + nameOf(t.To) + '\n';
    }
    if (!machine.Input.empty()) {
        std::string input;
        for (const std::string& s : machine.Input)
            input += symbol(s);
        out.Notes.push_back("лента (" + input + ") в правила morphett.info не входит: её вводят там в поле ввода");
    }
    out.Bytes = std::move(text);
    return out;
}
