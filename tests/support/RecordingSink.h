#pragma once

#include "MessageTexts.h"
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
        MessageArgs Args;
        std::string Text;  // as the box would say it
    };

    void Show(MessageId id, const MessageArgs& args) override
    {
        shown.push_back({id, args, FormatMessage(id, args)});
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
