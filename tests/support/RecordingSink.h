#pragma once

#include "Messages.h"

#include <functional>
#include <string>
#include <vector>

// Records every message box instead of showing it; onShow, when set, runs
// while the box would be open.
class RecordingSink : public MessageSink {
public:
    struct Shown {
        MessageId Id;
        std::string Text;
    };

    void Show(MessageId id, const std::string& text) override
    {
        shown.push_back({id, text});
        if (onShow)
            onShow(id);
    }

    std::vector<MessageId> Ids() const
    {
        std::vector<MessageId> ids;
        for (const auto& s : shown)
            ids.push_back(s.Id);
        return ids;
    }

    std::vector<Shown> shown;
    std::function<void(MessageId)> onShow;
};
