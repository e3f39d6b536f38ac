#include "Report.h"

#include "ClassReport.h"
#include "RussianNumbers.h"
#include "ShownName.h"
#include "Utf8.h"

#include <nlohmann/json.hpp>

#include <algorithm>

std::string ShownTape(const std::string& cells, const TapeAlphabet& alphabet)
{
    // Where "_" is a symbol and there is no blank, an empty cell is a space:
    // never one of the symbols.
    std::string empty = EmptyCellName(alphabet);
    if (empty.empty())
        empty = " ";
    std::string out;
    for (char c : cells)
        out += c == ' ' ? empty : alphabet.IsSymbolCode(c) ? alphabet.Text(alphabet.IndexOfCode(c)) : std::string(1, c);
    return out;
}

namespace {

// The lines that show a failed case's tapes, each indented by `pad`.
std::string TapeLines(const CaseResult& r, const std::string& pad) { return CaseTapeLines(r, pad); }

// The length of the UTF-8 character at `at` that XML may hold, or 0: a byte
// that starts no well-formed character, a surrogate, U+FFFE or U+FFFF.
size_t XmlCharLength(const std::string& text, size_t at)
{
    const Utf8Char c = Utf8At(text, at);
    return !c.Code || *c.Code == 0xFFFE || *c.Code == 0xFFFF ? 0 : c.Length;
}

}  // namespace

std::string ValidUtf8(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t len = static_cast<unsigned char>(text[i]) < 0x80 ? 1 : XmlCharLength(text, i);
        out += len ? text.substr(i, len) : std::string("\xEF\xBF\xBD");
        i += len ? len : 1;
    }
    return out;
}

// Names come from the user and need not be UTF-8; XML holds neither such
// bytes nor control characters, even as references, so they become U+FFFD.
std::string XmlEscape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const char ch = text[i];
        const auto code = static_cast<unsigned char>(ch);
        if (code >= 0x80) {
            const size_t len = XmlCharLength(text, i);
            out += len ? text.substr(i, len) : std::string("\xEF\xBF\xBD");
            i += len ? len : 1;
            continue;
        }
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += code < 0x20 && ch != '\t' && ch != '\n' && ch != '\r' ? std::string("\xEF\xBF\xBD") : std::string(1, ch);
        }
        ++i;
    }
    return out;
}

namespace {

std::string Joined(const std::vector<std::string>& parts)
{
    std::string out;
    for (const auto& p : parts)
        out += (out.empty() ? "" : "; ") + p;
    return out;
}

}  // namespace

std::string MachineText(const MachineResult& m)
{
    std::string out = "Машина " + ShownName(m.Name) + "\n";
    if (m.Damaged)
        return out + "  " + m.Problem + ": машина не проверена\n\n";
    for (const CaseResult& r : m.Cases) {
        if (r.Passed) {
            out += "  + «" + ShownName(r.Name) + "»: пройден (" + EndingText(r) + ")\n";
            continue;
        }
        out += FailedCaseText(r, "  ");
    }
    out += "  пройдено " + std::to_string(m.Passed) + " из " + std::to_string(m.Cases.size()) + "\n\n";
    return out;
}

void SummaryTable::Add(const MachineResult& r) { rows_.push_back({ShownName(r.Name), r.Passed, r.Failed, r.Damaged, r.Problem}); }

std::string SummaryTable::Text(const BatchSummary& s) const
{
    // Names are UTF-8; pad by characters, not bytes.
    auto width = [](const std::string& text) {
        size_t n = 0;
        for (unsigned char ch : text)
            n += (ch & 0xC0) != 0x80;
        return n;
    };
    size_t nameWidth = width("Машина");
    for (const Row& row : rows_)
        nameWidth = std::max(nameWidth, width(row.Name));
    auto pad = [&](const std::string& text, size_t to) { return text + std::string(to - std::min(to, width(text)), ' '); };

    std::string out = "Итог\n";
    out += pad("Машина", nameWidth) + "  пройдено  не пройдено  результат\n";
    for (const Row& row : rows_) {
        out += pad(row.Name, nameWidth) + "  " + pad(std::to_string(row.Passed), 8) + "  " +
               pad(std::to_string(row.Failed), 11) + "  ";
        out += row.Damaged ? row.Problem : row.Failed == 0 ? "зачтено" : "не зачтено";
        out += "\n";
    }
    return out + TotalsLine(s);
}

// Each machine is kept as its text, not as a tree of values: a class of
// many cases is held in about the size of its report.
struct JsonReport::Data {
    nlohmann::json root;
    std::string machines;  // the items of "machines", indented, comma-separated
};

namespace {

// A value as it stands at `depth` inside the whole report.
std::string Indented(const nlohmann::json& value, int depth)
{
    // A file name need not be UTF-8; such bytes become U+FFFD rather than an exception.
    const std::string text = value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::string pad(static_cast<size_t>(2 * depth), ' ');
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char ch : text) {
        out += ch;
        if (ch == '\n')
            out += pad;
    }
    return out;
}

}  // namespace

JsonReport::JsonReport(const Exercise& exercise) : data_(std::make_unique<Data>())
{
    data_->root["exercise"] = exercise.Title;
    data_->root["cases"] = exercise.Cases.size();
}

JsonReport::~JsonReport() = default;

void JsonReport::SetGraded(const std::string& file, const std::string& which)
{
    data_->root["graded"] = {{"file", file}, {"why", which}};
}

void JsonReport::Add(const MachineResult& m)
{
    nlohmann::json j;
    j["file"] = m.Name;
    j["damaged"] = m.Damaged;
    if (m.Damaged) {
        j["problem"] = m.Problem;
        j["reason"] = MachineProblemKey(m.ProblemKind);
        if (m.DamagedAt >= 0)
            j["damaged_at_byte"] = m.DamagedAt;
    }
    j["passed"] = m.Passed;
    j["failed"] = m.Failed;
    j["cases"] = nlohmann::json::array();
    for (const CaseResult& r : m.Cases) {
        nlohmann::json c;
        c["name"] = r.Name;
        c["passed"] = r.Passed;
        c["ending"] = EndingKey(r.End);
        c["steps"] = r.Steps;
        c["head"] = r.Head + 1;
        if (r.End == Ending::Loop) {
            c["loop_start"] = r.LoopStart;
            c["loop_period"] = r.LoopPeriod;
        }
        if (!r.Passed) {
            nlohmann::json reasons = nlohmann::json::array();
            for (const std::string& reason : r.Reasons)
                reasons.push_back(PlainDigits(reason));
            c["reasons"] = std::move(reasons);
            c["input"] = ShownTape(r.Input, r.Alphabet);
            c["input_from"] = r.InputFrom + 1;
            c["from"] = r.Tape.From + 1;
            if (r.TapeChecked)
                c["expected"] = ShownTape(r.Tape.Expected, r.Alphabet);
            c["actual"] = ShownTape(r.Tape.Actual, r.Alphabet);
            nlohmann::json differ = nlohmann::json::array();
            for (int32_t i : r.Tape.Differ)
                differ.push_back(r.Tape.From + i + 1);
            c["differ"] = differ;
            c["expected_ending"] = EndingKey(r.ExpectEnding);
            if (r.ExpectHead)
                c["expected_head"] = *r.ExpectHead + 1;
            if (r.ExpectPeriod)
                c["expected_period"] = *r.ExpectPeriod;
        }
        j["cases"].push_back(std::move(c));
    }
    data_->machines += (data_->machines.empty() ? "    " : ",\n    ") + Indented(j, 2);
}

std::string JsonReport::Text(const BatchSummary& s) const
{
    const nlohmann::json summary = {{"machines", s.Machines},
                                    {"passed", s.MachinesPassed},
                                    {"failed", s.Machines - s.MachinesPassed - s.Damaged},
                                    {"damaged", s.Damaged}};
    // The keys in the order the library writes an object: by name.
    std::string out = "{\n";
    for (const auto& [key, value] : data_->root.items())
        out += "  \"" + key + "\": " + Indented(value, 1) + ",\n";
    out += "  \"machines\": " + (data_->machines.empty() ? "[]" : "[\n" + data_->machines + "\n  ]") + ",\n";
    out += "  \"summary\": " + Indented(summary, 1) + "\n}\n";
    return out;
}

JunitReport::JunitReport(const Exercise& exercise) : title_(exercise.Title) {}

void JunitReport::Add(const MachineResult& m)
{
    std::string cases;
    int failures = 0;
    int errors = 0;
    int tests = 0;
    if (m.Damaged) {
        tests = errors = 1;
        cases = "    <testcase classname=\"" + XmlEscape(m.Name) +
                "\" name=\"чтение файла\" time=\"0\">\n      <error message=\"" + XmlEscape(m.Problem) +
                "\"/>\n    </testcase>\n";
    }
    for (const CaseResult& r : m.Cases) {
        ++tests;
        cases += "    <testcase classname=\"" + XmlEscape(m.Name) + "\" name=\"" + XmlEscape(r.Name) + "\" time=\"0\"";
        if (r.Passed) {
            cases += "/>\n";
            continue;
        }
        ++failures;
        // A file for programs: the numbers stand whole.
        std::string details = TapeLines(r, "") + "окончание: " + PlainDigits(EndingText(r)) +
                              "; шагов: " + std::to_string(r.Steps) + "; головка в клетке " + std::to_string(r.Head + 1) +
                              "\n";
        cases += ">\n      <failure message=\"" + XmlEscape(PlainDigits(Joined(r.Reasons))) + "\">" + XmlEscape(details) +
                 "</failure>\n    </testcase>\n";
    }
    Suite suite;
    suite.Tests = tests;
    suite.Failures = failures;
    suite.Errors = errors;
    suite.Head = "  <testsuite name=\"" + XmlEscape(m.Name) + "\" tests=\"" + std::to_string(tests) + "\" failures=\"" +
                 std::to_string(failures) + "\" errors=\"" + std::to_string(errors) + "\" time=\"0\">\n" + cases;
    suites_.push_back(std::move(suite));
}

void JunitReport::KeepGraded(int index, const std::string& which)
{
    if (index < 0 || static_cast<size_t>(index) >= suites_.size()) {
        suites_.clear();
        return;
    }
    Suite graded = std::move(suites_[static_cast<size_t>(index)]);
    graded.Output = which;
    suites_.assign(1, std::move(graded));
}

std::string JunitReport::Text() const
{
    int tests = 0;
    int failures = 0;
    int errors = 0;
    std::string suites;
    for (const Suite& s : suites_) {
        tests += s.Tests;
        failures += s.Failures;
        errors += s.Errors;
        suites += s.Head + (s.Output.empty() ? "" : "    <system-out>" + XmlEscape(s.Output) + "</system-out>\n") +
                  "  </testsuite>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"" + XmlEscape(title_) + "\" tests=\"" +
           std::to_string(tests) + "\" failures=\"" + std::to_string(failures) + "\" errors=\"" + std::to_string(errors) +
           "\">\n" + suites + "</testsuites>\n";
}
