#pragma once

#include "Check.h"

#include <string>

// A gradebook: one row per machine, with a header row, as RFC 4180 has it
// (commas, quotes doubled inside quoted fields, CR LF after every row), in
// UTF-8 with a byte-order mark so that a spreadsheet takes it as UTF-8 when
// it opens the file. The row of a machine is all it remembers. «результат»
// is "зачтено", "не зачтено" or "не проверено"; «причина» says why a machine
// was not checked. A field that begins as a formula does (=, +, -, @, a tab
// or a CR) starts with an apostrophe, so a spreadsheet keeps it text.
class CsvReport {
public:
    CsvReport();
    void Add(const MachineResult& result);
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// One field of a CSV row, quoted when it has to be, a formula's beginning
// behind an apostrophe.
std::string CsvField(const std::string& text);
