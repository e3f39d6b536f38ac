#include "ReportCsv.h"

#include "CheckTexts.h"
#include "ClassReport.h"
#include "Report.h"

#include <array>
#include <cstdio>
#include <string_view>

std::string CsvField(const std::string& raw)
{
    // A file name need not be UTF-8; the gradebook is.
    std::string text = ValidUtf8(raw);
    // A cell that begins like a formula is one to a spreadsheet (a file
    // named "=HYPERLINK(...)"): an apostrophe before it keeps it text, as OWASP's
    // advice on CSV injection has it.
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        text.insert(0, 1, '\'');
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (char ch : text) {
        if (ch == '"')
            out += '"';
        out += ch;
    }
    return out + "\"";
}

namespace {

std::string Row(const std::vector<std::string>& fields)
{
    std::string out;
    for (const auto& f : fields)
        out += (out.empty() ? "" : ",") + CsvField(f);
    return out + "\r\n";
}

// A fraction with a point, as every spreadsheet reads a number in CSV.
std::string Fraction(int passed, size_t total)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", total == 0 ? 0.0 : static_cast<double>(passed) / static_cast<double>(total));
    return text;
}

}  // namespace

CsvReport::CsvReport()
    : text_("\xEF\xBB\xBF" + Row({"файл", "пройдено", "не пройдено", "останов", "выход за пределы ленты", "зацикливание",
                                  "предел шагов", "результат", "балл", ReasonColumnTitle()}))
{
}

void CsvReport::Add(const MachineResult& m)
{
    const std::array<int, 4> ends = EndingCounts(m);
    std::vector<std::string> fields{m.Name, std::to_string(m.Passed), std::to_string(m.Failed)};
    for (int n : ends)
        fields.push_back(std::to_string(n));
    // One of three values a gradebook can sort and filter by; why a machine
    // was not checked goes in a column of its own.
    fields.push_back(m.Damaged ? NotCheckedVerdict() : m.AllPassed() ? "зачтено" : "не зачтено");
    fields.push_back(Fraction(m.Passed, m.Cases.size()));
    fields.push_back(m.Damaged ? m.Problem : std::string());
    text_ += Row(fields);
}
