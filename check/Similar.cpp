#include "Similar.h"

#include "CheckTexts.h"
#include "Command.h"
#include "ShownName.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

namespace {

// What a symbol means to the program: "" for an empty cell.
std::string Meaning(const TapeAlphabet& alphabet, int32_t index)
{
    return index == alphabet.Blank() ? std::string() : alphabet.Text(index);
}

}  // namespace

CanonicalProgram CanonicalForm(const CheckProgram& program)
{
    const int32_t states = program.StateCount;
    const TapeAlphabet& alphabet = program.Alphabet;
    const int32_t rows = alphabet.Size();
    // The rows in the order of their meaning, the blank first.
    std::vector<int32_t> order(static_cast<size_t>(rows));
    for (int32_t row = 0; row < rows; ++row)
        order[static_cast<size_t>(row)] = row;
    std::sort(order.begin(), order.end(),
              [&](int32_t a, int32_t b) { return Meaning(alphabet, a) < Meaning(alphabet, b); });
    auto command = [&](int32_t state, int32_t row) -> std::optional<Command> {
        const size_t at = static_cast<size_t>(row) * static_cast<size_t>(states) + static_cast<size_t>(state);
        if (state < 0 || state >= states || at >= program.Cells.size() || program.Cells[at].empty())
            return std::nullopt;
        return ParseCommand(program.Cells[at], alphabet);
    };
    // What a command writes, by meaning: ' ' and the blank leave the cell empty.
    auto written = [&](const Command& c) {
        const int32_t index = c.Symbol == ' ' ? -1 : alphabet.IndexOfCode(c.Symbol);
        return index < 0 ? std::string() : Meaning(alphabet, index);
    };

    CanonicalProgram out;
    std::vector<int32_t> number(static_cast<size_t>(std::max(states, 0)), -1);
    std::deque<int32_t> queue;
    auto meet = [&](int32_t state) {
        if (state < 0 || state >= states || number[static_cast<size_t>(state)] >= 0)
            return;
        number[static_cast<size_t>(state)] = static_cast<int32_t>(out.Original.size());
        out.Original.push_back(state);
        queue.push_back(state);
    };
    meet(1);
    // Rows a met state reads by a command, or a met command writes; the row
    // an empty cell reads as always counts.
    std::vector<bool> used(static_cast<size_t>(rows), false);
    if (rows > 0)
        used[static_cast<size_t>(alphabet.EmptyIndex())] = true;
    while (!queue.empty()) {
        const int32_t state = queue.front();
        queue.pop_front();
        for (int32_t row : order)
            if (auto c = command(state, row)) {
                used[static_cast<size_t>(row)] = true;
                if (c->Symbol != ' ' && alphabet.IndexOfCode(c->Symbol) >= 0)
                    used[static_cast<size_t>(alphabet.IndexOfCode(c->Symbol))] = true;
                meet(c->NextState);
            }
    }
    std::vector<int32_t> kept;
    for (int32_t row : order)
        if (used[static_cast<size_t>(row)]) {
            kept.push_back(row);
            out.Symbols.push_back(Meaning(alphabet, row));
            out.Shown.push_back(alphabet.Text(row));
        }
    if (!alphabet.HasBlank() && rows > 0)
        out.EmptyReadsAs = alphabet.Text(0);
    for (int32_t state : out.Original)
        for (int32_t row : kept) {
            std::string cell;
            if (auto c = command(state, row)) {
                const bool column = c->NextState >= 0 && c->NextState < states;
                cell = "[" + written(*c) + "]" + c->Move +
                       (column ? std::to_string(number[static_cast<size_t>(c->NextState)]) : std::string("-"));
            }
            out.Cells.push_back(std::move(cell));
        }
    out.Key = out.EmptyReadsAs + "\x1d";
    for (const std::string& symbol : out.Symbols)
        out.Key += symbol + "\x1f";
    out.Key += "\x1d";
    for (const std::string& cell : out.Cells)
        out.Key += cell + "\x1e";
    return out;
}

namespace {

// Two forms cell by cell: every state of either against every symbol of
// either, a cell a form lacks being empty.
class SideBySide {
public:
    SideBySide(const CanonicalProgram& a, const CanonicalProgram& b) : a_(a), b_(b)
    {
        // Both lists are sorted: merged, each symbol once.
        size_t i = 0;
        size_t j = 0;
        while (i < a.Symbols.size() || j < b.Symbols.size()) {
            if (j == b.Symbols.size() || (i < a.Symbols.size() && a.Symbols[i] < b.Symbols[j])) {
                columns_.push_back({static_cast<int>(i++), -1});
            } else if (i == a.Symbols.size() || b.Symbols[j] < a.Symbols[i]) {
                columns_.push_back({-1, static_cast<int>(j++)});
            } else {
                columns_.push_back({static_cast<int>(i++), static_cast<int>(j++)});
            }
        }
        states_ = std::max(a.Original.size(), b.Original.size());
    }

    size_t Cells() const { return states_ * columns_.size(); }

    // The cells that differ, exactly up to `enough` (beyond it, some number
    // above it); every cell of a state only one form has counts.
    int Count(int enough) const
    {
        const size_t shorter = std::min(a_.Original.size(), b_.Original.size());
        int differ = static_cast<int>((states_ - shorter) * columns_.size());
        for (size_t s = 0; s < shorter && differ <= enough; ++s)
            for (const auto& column : columns_)
                differ += Cell(a_, s, column.first) != Cell(b_, s, column.second);
        return differ;
    }

    // "Q3/a" for each cell that differs, by the first form's states and symbols.
    std::vector<std::string> Named() const
    {
        std::vector<std::string> out;
        for (size_t s = 0; s < states_; ++s)
            for (const auto& [i, j] : columns_) {
                if (Cell(a_, s, i) == Cell(b_, s, j))
                    continue;
                const std::string& symbol = i >= 0 ? a_.Shown[static_cast<size_t>(i)] : b_.Shown[static_cast<size_t>(j)];
                out.push_back((s < a_.Original.size() ? "Q" + std::to_string(a_.Original[s]) : std::string("новое состояние")) +
                              "/" + symbol);
            }
        return out;
    }

private:
    static const std::string& Cell(const CanonicalProgram& form, size_t state, int symbol)
    {
        static const std::string none;
        if (symbol < 0 || state >= form.Original.size())
            return none;
        return form.Cells[state * form.Symbols.size() + static_cast<size_t>(symbol)];
    }

    const CanonicalProgram& a_;
    const CanonicalProgram& b_;
    std::vector<std::pair<int, int>> columns_;  // each symbol's index in a and in b, or -1
    size_t states_ = 0;
};

}  // namespace

Similarity FindSimilar(const std::vector<std::optional<CheckProgram>>& programs)
{
    std::vector<CanonicalProgram> forms(programs.size());
    std::unordered_map<std::string, size_t> groupOf;  // key -> index into groups
    std::vector<std::vector<size_t>> groups;          // every form, one or more machines
    for (size_t i = 0; i < programs.size(); ++i) {
        if (!programs[i])
            continue;
        forms[i] = CanonicalForm(*programs[i]);
        auto [it, fresh] = groupOf.emplace(forms[i].Key, groups.size());
        if (fresh)
            groups.emplace_back();
        groups[it->second].push_back(i);
    }
    Similarity out;
    for (const auto& g : groups)
        if (g.size() > 1)
            out.Groups.push_back(g);

    // Near pairs among the distinct forms. Each state one form has beyond
    // the other's differs in every cell, so forms are compared in order of
    // their number of states and only with those close enough.
    std::vector<size_t> bySize(groups.size());
    for (size_t k = 0; k < groups.size(); ++k)
        bySize[k] = k;
    auto size = [&](size_t g) { return forms[groups[g].front()].Original.size(); };
    std::stable_sort(bySize.begin(), bySize.end(), [&](size_t a, size_t b) { return size(a) < size(b); });
    for (size_t x = 0; x < bySize.size(); ++x) {
        const CanonicalProgram& a = forms[groups[bySize[x]].front()];
        for (size_t y = x + 1; y < bySize.size() && size(bySize[y]) <= a.Original.size() + kNearCells; ++y) {
            const CanonicalProgram& b = forms[groups[bySize[y]].front()];
            // An empty cell that reads as a symbol is another tape than a blank one.
            if (a.EmptyReadsAs != b.EmptyReadsAs)
                continue;
            const SideBySide side(a, b);
            const int differ = side.Count(kNearCells);
            if (differ > kNearCells || static_cast<size_t>(differ) * 4 > side.Cells())
                continue;
            SimilarPair pair;
            pair.First = groups[bySize[x]].front();
            pair.Second = groups[bySize[y]].front();
            if (pair.First > pair.Second)
                std::swap(pair.First, pair.Second);
            pair.Differ = differ;
            pair.Cells = SideBySide(forms[pair.First], forms[pair.Second]).Named();
            out.Pairs.push_back(std::move(pair));
        }
    }
    std::sort(out.Pairs.begin(), out.Pairs.end(), [](const SimilarPair& p, const SimilarPair& q) {
        return std::tie(p.Differ, p.First, p.Second) < std::tie(q.Differ, q.First, q.Second);
    });
    return out;
}

std::string SimilarText(const Similarity& s, const std::vector<std::string>& names, const std::vector<bool>& unreadable)
{
    std::string out;
    if (s.Groups.empty()) {
        out += "Одинаковых машин нет.\n";
    } else {
        out += "Одинаковые машины (" + std::string(SameUpToText()) + "):\n";
        for (size_t g = 0; g < s.Groups.size(); ++g) {
            out += "  группа " + std::to_string(g + 1) + ", машин: " + std::to_string(s.Groups[g].size()) + "\n";
            for (size_t i : s.Groups[g])
                out += "    " + ShownName(names[i]) + "\n";
        }
    }
    if (s.Pairs.empty()) {
        out += "Похожих машин нет.\n";
    } else {
        out += "Похожие машины (отличаются немногими командами), самые похожие первыми:\n";
        for (const SimilarPair& p : s.Pairs) {
            std::string cells;
            for (const auto& c : p.Cells)
                cells += (cells.empty() ? "" : ", ") + c;
            out += "  " + ShownName(names[p.First]) + " и " + ShownName(names[p.Second]) + ": отличающихся клеток: " +
                   std::to_string(p.Differ) + " (" + cells + ")\n";
        }
    }
    std::string bad;
    int badCount = 0;
    for (size_t i = 0; i < unreadable.size(); ++i)
        if (unreadable[i]) {
            bad += "  " + ShownName(names[i]) + "\n";
            ++badCount;
        }
    if (badCount > 0)
        out += "Не прочитаны как машины:\n" + bad;
    out += "Машин: " + std::to_string(names.size()) + ", групп одинаковых: " + std::to_string(s.Groups.size()) +
           ", похожих пар: " + std::to_string(s.Pairs.size()) + "\n";
    return out;
}
