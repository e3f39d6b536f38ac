#pragma once

// What the page's module keeps between calls: one machine, its run, and the
// messages the last call gave. Every call answers in JSON (UTF-8).

#include "FastEngine.h"
#include "MachineDocument.h"
#include "Messages.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

using Json = nlohmann::json;

// Messages as the page shows them: the identifier's name, the text with its
// arguments in place, the title and the icon from the message table.
class PageSink : public MessageSink {
public:
    void Show(MessageId id, const MessageArgs& args) override;
    Json Take();

private:
    Json shown_ = Json::array();
};

// An open run of the page: the compiled program and the configuration, the
// configurations before each step for stepping back (beyond them, and after
// an instant run, a step back runs the machine again from its start to the
// step before), and the tape and start cell before the run for Return.
struct PageRunState {
    std::optional<Program> Compiled;
    Configuration Config;
    Configuration Start;   // before the run's first step
    Configuration Origin;  // after it, where a loop may begin
    std::vector<Configuration> Back;
    std::string TapeBefore;
    int32_t StartBefore = 0;
    bool Ended = false;
    // Saved while open: the document's run was closed and opened again, so
    // Return is an edit of its own after what the run did since.
    bool OpenedAtSave = false;
};

MachineDocument& Doc();
PageSink& Sink();
PageRunState& Run();

// The machine as the page draws it, with the run's place and the history's names.
Json MachineJson();
// The answer of a call: the machine, the messages, and what else the call gives.
const char* Answer(Json extra = Json::object());

// The machine as it stands is the unchanged one (made new, loaded or saved).
void MarkUnchanged();
