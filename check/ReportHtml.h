#pragma once

#include "Check.h"
#include "Exercise.h"
#include "Similar.h"

#include <string>
#include <vector>

// The report as one web page that needs no other file: the class table
// (sortable by a click on a column when scripts run, readable without
// them), copies found among the machines, and for each failing machine its
// first failing cases with the expected and actual tapes drawn as cells, the
// differing cells marked and the head shown. It prints as it reads.
class HtmlReport {
public:
    // At most `failures` failing cases of each machine are drawn.
    HtmlReport(const Exercise& exercise, int failures);
    void Add(const MachineResult& result);
    // The copies among the machines, by their names as added.
    void SetSimilar(const Similarity& similarity, const std::vector<std::string>& names);
    std::string Text(const BatchSummary& summary) const;

private:
    std::string title_;
    size_t cases_ = 0;
    int failures_;
    std::string rows_;      // of the class table
    std::string machines_;  // the failing machines' sections
    std::string similar_;
    int count_ = 0;
};

// The tapes of a failed case as HTML tables of cells.
std::string HtmlTapes(const CaseResult& result);
