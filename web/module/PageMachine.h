#pragma once

// What the page's module keeps between calls: one machine, its run, and the
// messages the last call gave. Every call answers in JSON (UTF-8).

#include "MachineDocument.h"
#include "Messages.h"

#include <nlohmann/json.hpp>

#include <string>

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

MachineDocument& Doc();
PageSink& Sink();

// The run's part of the machine as the page draws it: where the run stands
// (null when there is none to show), the enabled state of every run command
// by its name, and the status bar's values.
void AddRunJson(Json& machine);
// New, Open and Import forget the run, as the window's do.
void ForgetRun();
// After a save: a run that ended is closed, one still open opens again at
// once, as the window's does.
void MarkRunSaved(const std::string& runAction);

// The machine as the page draws it, with the run's place and the history's names.
Json MachineJson();
// The answer of a call: the machine, the messages, and what else the call gives.
const char* Answer(Json extra = Json::object());

// The machine as it stands is the unchanged one (made new, loaded or saved).
void MarkUnchanged();
