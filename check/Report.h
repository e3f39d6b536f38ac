#pragma once

#include "Check.h"
#include "ShownName.h"

#include <memory>
#include <string>
#include <vector>

// Tape text as reports show it: an empty cell as "_".
std::string ShownTape(const std::string& cells, const TapeAlphabet& alphabet = TapeAlphabet());

// Text for XML or HTML: markup characters as references, bytes that are not
// UTF-8 and control characters as U+FFFD.
std::string XmlEscape(const std::string& text);

// The text with every byte that starts no well-formed UTF-8 character as U+FFFD.
std::string ValidUtf8(const std::string& text);

// The report of one machine in Russian, as turing-check prints it.
std::string MachineText(const MachineResult& result);

// A table of every machine's counts, with totals; it remembers one row per
// machine and nothing else.
class SummaryTable {
public:
    void Add(const MachineResult& result);
    std::string Text(const BatchSummary& summary) const;

private:
    struct Row {
        std::string Name;
        int Passed;
        int Failed;
        bool Damaged;
        std::string Problem;
    };
    std::vector<Row> rows_;
};

// The machine-readable report (JSON). Cases that passed keep a line each.
class JsonReport {
public:
    explicit JsonReport(const Exercise& exercise);
    ~JsonReport();
    void Add(const MachineResult& result);
    // One student's submission: the machine graded and why that one.
    void SetGraded(const std::string& file, const std::string& which);
    std::string Text(const BatchSummary& summary) const;

private:
    struct Data;
    std::unique_ptr<Data> data_;
};

// JUnit XML: a test suite per machine, a test case per case.
class JunitReport {
public:
    explicit JunitReport(const Exercise& exercise);
    void Add(const MachineResult& result);
    // One student's submission: only the suite of the machine graded (the
    // index-th added) is kept, with `which` (why that one) as its output.
    void KeepGraded(int index, const std::string& which);
    std::string Text() const;

private:
    struct Suite {
        std::string Head;   // the opening tag and the test cases
        std::string Output;
        int Tests = 0;
        int Failures = 0;
        int Errors = 0;
    };
    std::string title_;
    std::vector<Suite> suites_;
};
