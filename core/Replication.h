#pragma once

#include <cstdint>
#include <string_view>

class MachineDocument;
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

// Writes the sample command over the scope around the cell (state, symbol)
// of the document's table. An invalid sample or one naming a missing state is
// reported through the sink and nothing is written; returns whether the table
// was written.
bool ReplicateCommand(MachineDocument& document, int32_t state, int32_t symbol, std::string_view sample,
                      const ReplicationOptions& options, MessageSink& sink);
