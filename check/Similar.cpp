#include "Similar.h"

#include "Command.h"
#include "ShownName.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

CanonicalProgram CanonicalForm(const CheckProgram& program)
{
    const int32_t states = program.StateCount;
    auto command = [&](int32_t state, int row) -> std::optional<Command> {
        const size_t at = static_cast<size_t>(row) * static_cast<size_t>(states) + static_cast<size_t>(state);
        if (state < 0 || state >= states || at >= program.Cells.size() || program.Cells[at].empty())
            return std::nullopt;
        return ParseCommand(program.Cells[at], std::string_view("01", 2));
    };
    CanonicalProgram out;
    std::vector<int32_t> number(static_cast<size_t>(std::max(states, 2)), -1);
    std::deque<int32_t> queue;
    auto meet = [&](int32_t state) {
        if (state < 0 || state >= static_cast<int32_t>(number.size()) || number[static_cast<size_t>(state)] >= 0)
            return;
        number[static_cast<size_t>(state)] = static_cast<int32_t>(out.Original.size());
        out.Original.push_back(state);
        queue.push_back(state);
    };
    meet(1);
    while (!queue.empty()) {
        const int32_t state = queue.front();
        queue.pop_front();
        for (int row = 0; row < 2; ++row)
            if (auto c = command(state, row))
                meet(c->NextState);
    }
    for (int32_t state : out.Original)
        for (int row = 0; row < 2; ++row) {
            std::string cell;
            if (auto c = command(state, row))
                cell = std::string{c->Symbol, c->Move} + std::to_string(number[static_cast<size_t>(c->NextState)]);
            out.Key += cell + "|";
            out.Cells.push_back(std::move(cell));
        }
    return out;
}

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

    // Near pairs among the distinct forms. A pair whose sizes differ by more
    // than kNearCells cells cannot be near, so forms are compared in order of
    // size and only with those close enough.
    std::vector<size_t> bySize(groups.size());
    for (size_t k = 0; k < groups.size(); ++k)
        bySize[k] = k;
    auto size = [&](size_t g) { return forms[groups[g].front()].Cells.size(); };
    std::sort(bySize.begin(), bySize.end(), [&](size_t a, size_t b) { return size(a) < size(b); });
    for (size_t x = 0; x < bySize.size(); ++x) {
        const CanonicalProgram& a = forms[groups[bySize[x]].front()];
        for (size_t y = x + 1; y < bySize.size() && size(bySize[y]) <= a.Cells.size() + kNearCells; ++y) {
            const CanonicalProgram& b = forms[groups[bySize[y]].front()];
            const size_t cells = std::max(a.Cells.size(), b.Cells.size());
            int differ = static_cast<int>(cells - std::min(a.Cells.size(), b.Cells.size()));
            for (size_t c = 0; c < std::min(a.Cells.size(), b.Cells.size()) && differ <= kNearCells; ++c)
                differ += a.Cells[c] != b.Cells[c];
            if (differ > kNearCells || static_cast<size_t>(differ) * 4 > cells)
                continue;
            SimilarPair pair;
            pair.First = groups[bySize[x]].front();
            pair.Second = groups[bySize[y]].front();
            if (pair.First > pair.Second)
                std::swap(pair.First, pair.Second);
            pair.Differ = differ;
            const CanonicalProgram& first = forms[pair.First];
            const CanonicalProgram& second = forms[pair.Second];
            for (size_t c = 0; c < cells; ++c) {
                const std::string none;
                const std::string& p = c < first.Cells.size() ? first.Cells[c] : none;
                const std::string& q = c < second.Cells.size() ? second.Cells[c] : none;
                if (p == q)
                    continue;
                const std::string symbol = c % 2 ? "1" : "0";
                pair.Cells.push_back(c / 2 < first.Original.size()
                                         ? "Q" + std::to_string(first.Original[c / 2]) + "/" + symbol
                                         : "новое состояние/" + symbol);
            }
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
        out += "Одинаковые машины (с точностью до номеров состояний и недостижимых состояний):\n";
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
