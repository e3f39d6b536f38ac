#include "ReportHtml.h"

#include "CheckTexts.h"
#include "ClassReport.h"
#include "ProgramValues.h"
#include "Report.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

const char* kStyle = R"(
body { font-family: "DejaVu Sans", Arial, sans-serif; margin: 1.5em; color: #111; }
h1 { font-size: 1.5em; margin-bottom: .2em; }
h2 { font-size: 1.2em; margin-top: 1.6em; border-bottom: 1px solid #999; }
h3 { font-size: 1em; margin: 1em 0 .3em; }
table.class { border-collapse: collapse; }
table.class th, table.class td { border: 1px solid #999; padding: .2em .6em; }
table.class td.number { text-align: right; }
table.class th { background: #eee; }
.sortable table.class th { cursor: pointer; }
.sortable table.class th::after { content: " \21C5"; color: #888; }
.sortable table.class th[aria-sort="ascending"]::after { content: " \2191"; color: #000; }
.sortable table.class th[aria-sort="descending"]::after { content: " \2193"; color: #000; }
tr.passed td.verdict { background: #d9f2d9; }
tr.failed td.verdict { background: #f8d7d7; }
tr.damaged td.verdict { background: #f3e2b3; }
.case { margin-left: 1em; page-break-inside: avoid; break-inside: avoid; }
.reasons { color: #a00; margin: .2em 0; }
table.tape { border-collapse: collapse; font-family: "DejaVu Sans Mono", monospace; margin: .3em 0; }
table.tape td { border: 1px solid #777; width: 1.3em; height: 1.5em; text-align: center; padding: 0; }
table.tape th { font-weight: normal; text-align: right; padding-right: .5em; white-space: nowrap; }
table.tape tr.numbers td { border: none; font-size: .6em; writing-mode: vertical-rl; transform: rotate(180deg);
  height: 3em; vertical-align: bottom; color: #555; }
table.tape tr.marks td { border: none; color: #c00; font-weight: bold; }
table.tape td.diff { background: #f4b6b6; font-weight: bold; }
table.tape td.head { outline: 3px solid #1a4fd0; outline-offset: -3px; }
table.tape td.blank { color: #bbb; }
.gap { color: #555; margin: .2em 0; }
@media print {
  body { margin: 0; }
  * { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
  .sortable table.class th::after { content: ""; }
  a { color: inherit; text-decoration: none; }
}
)";

// Sorting by a click on a column; without scripts the table reads as it is.
const char* kScript = R"(
document.documentElement.classList.add('sortable');
document.querySelectorAll('table.class').forEach(function (table) {
  table.querySelectorAll('thead th').forEach(function (th, column) {
    th.addEventListener('click', function () {
      var body = table.tBodies[0];
      var up = th.getAttribute('aria-sort') !== 'ascending';
      table.querySelectorAll('thead th').forEach(function (h) { h.removeAttribute('aria-sort'); });
      th.setAttribute('aria-sort', up ? 'ascending' : 'descending');
      var rows = Array.prototype.slice.call(body.rows);
      rows.sort(function (a, b) {
        var x = a.cells[column].dataset.value, y = b.cells[column].dataset.value;
        var d = th.dataset.kind === 'number' ? Number(x) - Number(y) : x.localeCompare(y, 'ru');
        return up ? d : -d;
      });
      rows.forEach(function (r) { body.appendChild(r); });
    });
  });
});
)";

std::string Esc(const std::string& text) { return XmlEscape(text); }

std::string Cell(const std::string& text, const std::string& value, bool number, const std::string& cls = "")
{
    std::string c = number ? "number" : "";
    if (!cls.empty())
        c += (c.empty() ? "" : " ") + cls;
    return "<td" + (c.empty() ? std::string() : " class=\"" + c + "\"") + " data-value=\"" + Esc(value) + "\">" +
           text + "</td>";
}

std::string Number(int n) { return Cell(std::to_string(n), std::to_string(n), true); }

// A row of tape cells over [from, end) of a comparison; `cells` empty for a
// row the case does not have.
std::string TapeRow(const char* label, const std::string& cls, const std::string& cells, const CaseResult& r,
                    int32_t from, int32_t end, bool head)
{
    std::string out = "<tr class=\"" + cls + "\"><th>" + label + "</th>";
    for (int32_t i = from; i < end; ++i) {
        const char ch = i >= 0 && static_cast<size_t>(i) < cells.size() ? cells[static_cast<size_t>(i)] : ' ';
        std::string c;
        if (std::find(r.Tape.Differ.begin(), r.Tape.Differ.end(), i) != r.Tape.Differ.end())
            c += " diff";
        if (head && r.Tape.From + i == r.Head)
            c += " head";
        if (ch == ' ')
            c += " blank";
        out += "<td" + (c.empty() ? std::string() : " class=\"" + c.substr(1) + "\"") + ">" +
               Esc(ShownTape(std::string(1, ch), r.Alphabet)) + "</td>";
    }
    return out + "</tr>\n";
}

}  // namespace

std::string HtmlTapes(const CaseResult& r)
{
    std::string out = "<p>вход с клетки " + std::to_string(r.InputFrom + 1) + ": " +
                      Esc(r.Input.empty()                       ? std::string("(пустая лента)")
                          : r.Input.size() <= kWholeTapeWidth ? ShownTape(r.Input, r.Alphabet)
                                                              : CutMiddle(RunLengthText(r.Input, r.Alphabet), kWholeTapeWidth)) +
                      "</p>\n";
    const TapeWindows w = WindowsOf(r);
    if (w.Stretches.empty())
        return out + "<p>лента после работы пуста</p>\n";
    // The head is drawn where it stands: a stretch near it grows to it,
    // else it gets a few cells of its own. Cells beyond the compared ones
    // are empty on both tapes.
    std::vector<std::pair<int32_t, int32_t>> stretches = w.Stretches;
    const int32_t head = r.Head - r.Tape.From;
    constexpr int32_t kNear = 8;
    bool inside = false;
    for (auto& [from, end] : stretches)
        inside = inside || (head >= from && head < end);
    for (auto& [from, end] : stretches) {
        if (inside)
            break;
        if (head >= end && head < end + kNear)
            end = head + 1, inside = true;
        else if (head < from && head >= from - kNear)
            from = head, inside = true;
    }
    if (!inside) {
        stretches.emplace_back(std::max(head - 3, -r.Tape.From), std::min(head + 4, kTapeLength - r.Tape.From));
        std::sort(stretches.begin(), stretches.end());
    }
    for (const auto& [from, end] : stretches) {
        out += "<table class=\"tape\">\n<tr class=\"numbers\"><th>клетка</th>";
        for (int32_t i = from; i < end; ++i)
            out += "<td>" + std::to_string(r.Tape.From + i + 1) + "</td>";
        out += "</tr>\n";
        if (r.TapeChecked)
            out += TapeRow("ожидалось", "expected", r.Tape.Expected, r, from, end, false);
        out += TapeRow("получено", "actual", r.Tape.Actual, r, from, end, true);
        out += "<tr class=\"marks\"><th></th>";
        for (int32_t i = from; i < end; ++i)
            out += std::string("<td>") + (r.Tape.From + i == r.Head ? "▲" : "") + "</td>";
        out += "</tr>\n</table>\n";
    }
    if (w.Unshown > 0)
        out += "<p class=\"gap\">… ещё отличающихся клеток дальше: " + std::to_string(w.Unshown) + "</p>\n";
    out += "<p>окончание: " + Esc(EndingText(r)) + "; шагов: " + std::to_string(r.Steps) + "; головка ▲ в клетке " +
           std::to_string(r.Head + 1) + "</p>\n";
    return out;
}

HtmlReport::HtmlReport(const Exercise& exercise, int failures)
    : title_(exercise.Title), cases_(exercise.Cases.size()), failures_(failures)
{
}

void HtmlReport::Add(const MachineResult& m)
{
    const std::string id = "m" + std::to_string(++count_);
    const std::array<int, 4> ends = EndingCounts(m);
    const std::string verdict = m.Damaged ? m.Problem : m.AllPassed() ? "зачтено" : "не зачтено";
    const char* cls = m.Damaged ? "damaged" : m.AllPassed() ? "passed" : "failed";
    char score[32];
    std::snprintf(score, sizeof score, "%.4f",
                  m.Cases.empty() ? 0.0 : static_cast<double>(m.Passed) / static_cast<double>(m.Cases.size()));
    const std::string name =
        m.AllPassed() ? Esc(m.Name) : "<a href=\"#" + id + "\">" + Esc(m.Name) + "</a>";
    rows_ += "<tr class=\"" + std::string(cls) + "\">" + Cell(name, m.Name, false) + Number(m.Passed) +
             Number(m.Failed);
    for (int n : ends)
        rows_ += Number(n);
    rows_ += Cell(Esc(verdict), verdict, false, "verdict") + Cell(score, score, true) + "</tr>\n";
    if (m.AllPassed())
        return;

    machines_ += "<section class=\"machine\" id=\"" + id + "\">\n<h2>" + Esc(m.Name) + " — " + Esc(verdict) + "</h2>\n";
    if (m.Damaged) {
        machines_ += "<p>" + Esc(m.Problem) + ": машина не проверена.</p>\n</section>\n";
        return;
    }
    machines_ += "<p>пройдено " + std::to_string(m.Passed) + " из " + std::to_string(m.Cases.size()) + "</p>\n";
    int shown = 0;
    for (const CaseResult& r : m.Cases) {
        if (r.Passed)
            continue;
        if (shown == failures_)
            break;
        ++shown;
        std::string reasons;
        for (const auto& reason : r.Reasons)
            reasons += (reasons.empty() ? "" : "; ") + reason;
        machines_ += "<div class=\"case\">\n<h3>«" + Esc(r.Name) + "»</h3>\n<p class=\"reasons\">" + Esc(reasons) +
                     "</p>\n" + HtmlTapes(r) + "</div>\n";
    }
    if (m.Failed > shown)
        machines_ += "<p class=\"gap\">… и ещё не пройдено случаев: " + std::to_string(m.Failed - shown) + "</p>\n";
    machines_ += "</section>\n";
}

void HtmlReport::SetSimilar(const Similarity& s, const std::vector<std::string>& names)
{
    similar_ = "<section id=\"similar\">\n<h2>Копии</h2>\n";
    if (s.Groups.empty()) {
        similar_ += "<p>Одинаковых машин нет.</p>\n";
    } else {
        similar_ += "<p>Одинаковые машины (" + std::string(SameUpToText()) + "):</p>\n<ol>\n";
        for (const auto& g : s.Groups) {
            std::string members;
            for (size_t i : g)
                members += (members.empty() ? "" : ", ") + Esc(names[i]);
            similar_ += "<li>" + members + "</li>\n";
        }
        similar_ += "</ol>\n";
    }
    if (s.Pairs.empty()) {
        similar_ += "<p>Похожих машин нет.</p>\n";
    } else {
        similar_ += "<p>Похожие машины, самые похожие первыми:</p>\n<table class=\"class\">\n<thead><tr>"
                    "<th data-kind=\"text\">Машина</th><th data-kind=\"text\">Машина</th>"
                    "<th data-kind=\"number\">Отличающихся клеток</th><th data-kind=\"text\">Клетки</th>"
                    "</tr></thead>\n<tbody>\n";
        for (const SimilarPair& p : s.Pairs) {
            std::string cells;
            for (const auto& c : p.Cells)
                cells += (cells.empty() ? "" : ", ") + c;
            similar_ += "<tr>" + Cell(Esc(names[p.First]), names[p.First], false) +
                        Cell(Esc(names[p.Second]), names[p.Second], false) + Number(p.Differ) +
                        Cell(Esc(cells), cells, false) + "</tr>\n";
        }
        similar_ += "</tbody>\n</table>\n";
    }
    similar_ += "</section>\n";
}

std::string HtmlReport::Text(const BatchSummary& s) const
{
    std::string out = "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
                      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>Проверка: " +
                      Esc(title_) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
    out += "<h1>Задание «" + Esc(title_) + "»</h1>\n<p class=\"totals\">Случаев: " + std::to_string(cases_) + ". " +
           Esc(TotalsLine(s)) + "</p>\n";
    out += "<table class=\"class\" id=\"class\">\n<thead><tr><th data-kind=\"text\">Машина</th>"
           "<th data-kind=\"number\">Пройдено</th><th data-kind=\"number\">Не пройдено</th>"
           "<th data-kind=\"number\">Останов</th><th data-kind=\"number\">Выход за пределы ленты</th>"
           "<th data-kind=\"number\">Зацикливание</th><th data-kind=\"number\">Предел шагов</th>"
           "<th data-kind=\"text\">Результат</th><th data-kind=\"number\">Балл</th></tr></thead>\n<tbody>\n" +
           rows_ + "</tbody>\n</table>\n";
    out += similar_ + machines_;
    out += "<script>" + std::string(kScript) + "</script>\n</body>\n</html>\n";
    return out;
}
