#pragma once

#include <string_view>

class Grid;
class MessageSink;

// The states of the replication dialog's controls that decide what OK does.
struct ReplicationOptions {
    // The scope radio group: exactly one is set.
    bool AllCol = true;
    bool AllRow = false;
    bool AllTable = false;
    // Which parts of an existing command take the sample's.
    bool CSymb = true;
    bool CRot = true;
    bool CStat = true;
    // A cell without a valid command gets the whole sample.
    bool CB1 = true;
};

// Writes the sample command over the scope around the table's current cell.
// An invalid sample or one naming a missing state is reported through the
// sink and nothing is written; returns whether the table was written.
bool ReplicateCommand(Grid& table, std::string_view sample, const ReplicationOptions& options,
                      MessageSink& sink);
