#include "ClassReport.h"

#include "CheckTexts.h"
#include "ProgramValues.h"
#include "Report.h"
#include "RussianNumbers.h"
#include "ShownName.h"

#include <algorithm>
#include <array>

namespace {

// Cells shown on either side of a differing cell in a window.
constexpr int32_t kWindowMargin = 8;
// Windows shown for one case; the differences beyond them are counted.
constexpr int kMostWindows = 3;

std::string Joined(const std::vector<std::string>& parts, const char* between)
{
    std::string out;
    for (const auto& p : parts)
        out += (out.empty() ? "" : between) + p;
    return out;
}

// The lines of one stretch of the two tapes: cells [from, end) of the comparison.
std::string Stretch(const CaseResult& r, int32_t from, int32_t end, const std::string& pad)
{
    const TapeComparison& t = r.Tape;
    auto part = [&](const std::string& cells) {
        if (static_cast<size_t>(from) >= cells.size())
            return std::string();
        return cells.substr(static_cast<size_t>(from), static_cast<size_t>(end - from));
    };
    std::string out = pad + "клетки " + std::to_string(t.From + from + 1) + "–" + std::to_string(t.From + end) + ":\n";
    if (r.TapeChecked)
        out += pad + "  ожидалось: " + ShownTape(part(t.Expected), r.Alphabet) + "\n";
    out += pad + "  получено:  " + ShownTape(part(t.Actual), r.Alphabet) + "\n";
    std::string marks(static_cast<size_t>(end - from), ' ');
    for (int32_t i : t.Differ)
        if (i >= from && i < end)
            marks[static_cast<size_t>(i - from)] = '^';
    while (!marks.empty() && marks.back() == ' ')
        marks.pop_back();
    if (!marks.empty())
        out += pad + "  отличия:   " + marks + "\n";
    return out;
}

}  // namespace

TapeWindows WindowsOf(const CaseResult& r)
{
    const TapeComparison& t = r.Tape;
    const int32_t len = static_cast<int32_t>(std::max(t.Expected.size(), t.Actual.size()));
    TapeWindows w;
    if (static_cast<size_t>(len) <= kWholeTapeWidth) {
        if (len > 0)
            w.Stretches.emplace_back(0, len);
        return w;
    }
    // A long tape: windows around the cells that differ, or around the head
    // when the tapes agree and something else failed.
    size_t next = 0;  // the first difference no window holds yet
    while (next < t.Differ.size() && static_cast<int>(w.Stretches.size()) < kMostWindows) {
        const int32_t from = std::max(0, t.Differ[next] - kWindowMargin);
        const int32_t limit = std::min(len, from + static_cast<int32_t>(kWholeTapeWidth));
        int32_t last = t.Differ[next];
        while (next < t.Differ.size() && t.Differ[next] + kWindowMargin < limit) {
            last = t.Differ[next];
            ++next;
        }
        if (next < t.Differ.size() && t.Differ[next] < limit) {
            last = t.Differ[next];  // the window is full; the next one starts after it
            ++next;
        }
        w.Stretches.emplace_back(from, std::min(limit, last + kWindowMargin + 1));
    }
    w.Unshown = static_cast<int>(t.Differ.size() - next);
    if (w.Stretches.empty()) {
        const int32_t head = std::clamp(r.Head - t.From, 0, len - 1);
        const int32_t from = std::clamp(head - static_cast<int32_t>(kWholeTapeWidth) / 2, 0,
                                        len - static_cast<int32_t>(kWholeTapeWidth));
        w.Stretches.emplace_back(from, from + static_cast<int32_t>(kWholeTapeWidth));
    }
    return w;
}

std::string CaseTapeLines(const CaseResult& r, const std::string& pad)
{
    std::string out = pad + "вход с клетки " + std::to_string(r.InputFrom + 1) + ": ";
    if (r.Input.empty())
        out += "(пустая лента)";
    else if (r.Input.size() <= kWholeTapeWidth)
        out += ShownTape(r.Input, r.Alphabet);
    else
        out += CutMiddle(RunLengthText(r.Input, r.Alphabet), kWholeTapeWidth) + " (клеток: " + std::to_string(r.Input.size()) + ")";
    out += "\n";

    const TapeComparison& t = r.Tape;
    const int32_t len = static_cast<int32_t>(std::max(t.Expected.size(), t.Actual.size()));
    if (len == 0)
        return out + pad + "лента после работы пуста\n";
    if (static_cast<size_t>(len) <= kWholeTapeWidth)
        return out + Stretch(r, 0, len, pad);

    const TapeWindows w = WindowsOf(r);
    out += pad + "клетки " + std::to_string(t.From + 1) + "–" + std::to_string(t.From + len) + " (всего: " +
           std::to_string(len) +
           (t.Differ.empty() ? std::string("; показан отрезок у головки")
                             : ", отличаются: " + std::to_string(t.Differ.size()) + "; показаны отрезки с отличиями") +
           "):\n";
    for (const auto& [from, end] : w.Stretches)
        out += Stretch(r, from, end, pad + "  ");
    if (w.Unshown > 0)
        out += pad + "  … ещё отличающихся клеток дальше: " + std::to_string(w.Unshown) + "\n";
    return out;
}

std::string FailedCaseText(const CaseResult& r, const std::string& pad)
{
    std::string out = pad + "- «" + ShownName(r.Name) + "»: НЕ ПРОЙДЕН: " + Joined(r.Reasons, "; ") + "\n";
    out += CaseTapeLines(r, pad + "    ");
    out += pad + "    окончание: " + EndingText(r) + "; шагов: " + GroupDigits(r.Steps) + "; головка в клетке " +
           std::to_string(r.Head + 1) + "\n";
    return out;
}

std::array<int, 4> EndingCounts(const MachineResult& m)
{
    std::array<int, 4> ends{};
    for (const CaseResult& r : m.Cases)
        ++ends[static_cast<size_t>(r.End)];
    return ends;
}

std::string MachineLine(const MachineResult& m)
{
    if (m.Damaged)
        return ShownName(m.Name) + ": " + m.Problem + ", машина не проверена\n";
    const std::array<int, 4> ends = EndingCounts(m);
    std::vector<std::string> counts;
    for (Ending e : {Ending::Halt, Ending::TapeEnd, Ending::Loop, Ending::StepLimit})
        if (ends[static_cast<size_t>(e)] > 0)
            counts.push_back(std::string(EndingName(e)) + ": " + std::to_string(ends[static_cast<size_t>(e)]));
    std::string out = ShownName(m.Name) + (m.AllPassed() ? ": зачтено" : ": НЕ ЗАЧТЕНО") + ", пройдено " + std::to_string(m.Passed) +
                      " из " + std::to_string(m.Cases.size());
    if (m.Failed > 0)
        out += ", не пройдено " + std::to_string(m.Failed);
    if (!counts.empty())
        out += " (" + Joined(counts, ", ") + ")";
    return out + "\n";
}

std::string MachineBrief(const MachineResult& m, int failures)
{
    std::string out = MachineLine(m);
    int shown = 0;
    for (const CaseResult& r : m.Cases) {
        if (r.Passed)
            continue;
        if (shown == failures)
            break;
        out += FailedCaseText(r, "  ");
        ++shown;
    }
    if (m.Failed > shown)
        out += "  … и ещё не пройдено случаев: " + std::to_string(m.Failed - shown) + " (все: --verbose)\n";
    return out;
}

std::string TotalsLine(const BatchSummary& s)
{
    return "Машин: " + std::to_string(s.Machines) + ", зачтено: " + std::to_string(s.MachinesPassed) +
           ", не зачтено: " + std::to_string(s.Machines - s.MachinesPassed - s.Damaged) +
           ", неверный формат: " + std::to_string(s.BadFormat) +
           (s.Damaged > s.BadFormat ? NotCheckedCountText(s.Damaged - s.BadFormat) : std::string()) + "\n";
}
