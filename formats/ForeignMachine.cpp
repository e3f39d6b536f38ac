#include "ForeignMachine.h"

#include "TapeAlphabet.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

size_t ForeignMachine::IndexOf(std::string_view name) const
{
    const auto lookUp = [&]() -> size_t {
        const auto it = index_.find(std::string(name));
        if (it == index_.end())
            return States.size();
        return it->second < States.size() && States[it->second].Name == name ? it->second : States.size() + 1;
    };
    size_t at = index_.size() == States.size() ? lookUp() : States.size() + 1;
    if (at > States.size()) {
        // States was changed by hand: index it again.
        index_.clear();
        for (size_t i = 0; i < States.size(); ++i)
            index_.emplace(States[i].Name, i);
        at = std::min(lookUp(), States.size());
    }
    return at;
}

const ForeignState* ForeignMachine::FindState(std::string_view name) const
{
    const size_t at = IndexOf(name);
    return at < States.size() ? &States[at] : nullptr;
}

ForeignState& ForeignMachine::AddState(std::string_view name)
{
    const size_t at = IndexOf(name);
    if (at < States.size())
        return States[at];
    States.push_back({std::string(name), ForeignEnd::None});
    index_.emplace(States.back().Name, States.size() - 1);
    return States.back();
}

void ForeignMachine::AddSymbol(std::string_view symbol)
{
    if (symbol.empty())
        return;
    if (std::find(Symbols.begin(), Symbols.end(), symbol) == Symbols.end())
        Symbols.emplace_back(symbol);
}

const ForeignTransition* ForeignMachine::Find(std::string_view state, std::string_view symbol) const
{
    for (const ForeignTransition& t : Transitions)
        if (t.From == state && t.Read == symbol)
            return &t;
    return nullptr;
}

bool ReadsAsBlank(const ForeignMachine& machine, std::string_view symbol)
{
    std::map<std::string_view, std::pair<const ForeignTransition*, const ForeignTransition*>> byState;
    for (const ForeignTransition& t : machine.Transitions)
        if (t.Read == symbol)
            byState[t.From].first = &t;
        else if (t.Read == kBlank)
            byState[t.From].second = &t;
    return std::all_of(byState.begin(), byState.end(), [](const auto& entry) {
        const auto [own, blank] = entry.second;
        return own && blank && own->Write == blank->Write && own->Move == blank->Move && own->To == blank->To;
    });
}

void FoldIntoBlank(ForeignMachine& machine, std::vector<std::string>& notes)
{
    const std::string symbol = std::move(machine.EmptyReadsAs);
    machine.EmptyReadsAs.clear();
    std::erase(machine.Symbols, symbol);
    std::erase_if(machine.Transitions, [&](const ForeignTransition& t) { return t.Read == symbol; });
    for (ForeignTransition& t : machine.Transitions)
        if (t.Write == symbol)
            t.Write = kBlank;
    for (std::string& cell : machine.Input)
        if (cell == symbol)
            cell = kBlank;
    while (!machine.Input.empty() && machine.Input.back() == kBlank)
        machine.Input.pop_back();
    notes.push_back("символ «" + symbol + "» записан как пустая клетка: машина читает их одинаково, но записанный «"
                    + symbol + "» там от пустой клетки не отличить");
}

std::string ForeignError::Message() const
{
    std::string where;
    if (Line > 0)
        where = "строка " + std::to_string(Line);
    if (!Element.empty())
        where += (where.empty() ? "" : ", ") + Element;
    return where.empty() ? Text : where + ": " + Text;
}

bool IsOneCharacter(std::string_view text)
{
    // One whole character is what IsPrintableCharacter takes: a long word is
    // refused without being split.
    return IsPrintableCharacter(text);
}

bool IsStateName(std::string_view name)
{
    if (name.empty() || name.size() > static_cast<size_t>(kMaxForeignNameBytes) || !SplitCharacters(name))
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

std::string ShownSymbol(std::string_view symbol)
{
    if (symbol.empty())
        return "пустая клетка";
    return "«" + std::string(symbol) + "»";
}

std::optional<ForeignError> FinishReading(ForeignMachine& machine,
                                          const std::function<std::string(const ForeignTransition&)>& elementOf)
{
    const auto error = [&](const ForeignTransition& t, std::string text) {
        return ForeignError{t.Line, t.Line > 0 && elementOf ? elementOf(t) : std::string(), std::move(text)};
    };
    if (machine.Start.empty())
        return ForeignError{0, {}, "не задано начальное состояние"};
    machine.AddState(machine.Start);
    std::set<std::pair<std::string, std::string>> seen;
    for (const ForeignTransition& t : machine.Transitions) {
        if (!seen.insert({t.From, t.Read}).second) {
            ForeignError choice = error(t, "машина недетерминирована: второй переход из состояния «" + t.From
                                               + "» по символу " + ShownSymbol(t.Read)
                                               + "; здесь у каждой пары «состояние, символ» одна команда");
            choice.NoCounterpart = true;
            return choice;
        }
        machine.AddState(t.From);
        machine.AddState(t.To);
        machine.AddSymbol(t.Read);
        machine.AddSymbol(t.Write);
    }
    for (const std::string& s : machine.Input)
        machine.AddSymbol(s);
    if (machine.States.size() > static_cast<size_t>(kMaxForeignStates))
        return ForeignError{0, {}, "больше " + std::to_string(kMaxForeignStates) + " состояний"};
    if (machine.Symbols.size() > static_cast<size_t>(kMaxForeignSymbols))
        return ForeignError{0, {}, "больше " + std::to_string(kMaxForeignSymbols) + " символов"};
    // A state that ends a run is never left: its transitions cannot be taken.
    std::vector<std::string> dropped;
    std::erase_if(machine.Transitions, [&](const ForeignTransition& t) {
        const ForeignState* s = machine.FindState(t.From);
        if (!s || s->End == ForeignEnd::None)
            return false;
        if (std::find(dropped.begin(), dropped.end(), t.From) == dropped.end())
            dropped.push_back(t.From);
        return true;
    });
    for (const std::string& name : dropped)
        machine.Notes.push_back("переходы из конечного состояния «" + name + "» не выполняются никогда и опущены");
    return std::nullopt;
}
