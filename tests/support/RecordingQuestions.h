#pragma once

#include "MessageTexts.h"
#include "Messages.h"

#include <functional>
#include <string>
#include <vector>

// Answers the question about a changed machine with a set answer and
// records each question; onAsk, when set, runs while the box would be open.
class RecordingQuestions : public QuestionSink {
public:
    SaveAnswer Ask(MessageId id, const MessageArgs& args) override
    {
        asked.push_back({id, FormatMessage(id, args)});
        if (onAsk)
            onAsk();
        return answer;
    }

    struct Asked {
        MessageId Id;
        std::string Text;  // as the box would say it
    };
    std::vector<Asked> asked;
    SaveAnswer answer = SaveAnswer::DontSave;
    std::function<void()> onAsk;
};
