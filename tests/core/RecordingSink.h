#pragma once

#include "Messages.h"

#include <string>
#include <utility>
#include <vector>

// Keeps every box the code under test would show.
class RecordingSink : public MessageSink {
public:
    void Show(MessageId id, const std::string& text) override { Shown.emplace_back(id, text); }
    std::vector<std::pair<MessageId, std::string>> Shown;
};
