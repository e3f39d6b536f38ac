#pragma once

#include "Messages.h"

#include <string>

// Window benchmarks measure runs, not boxes: every message is dropped
// (SilentSink), and a machine typed on is thrown away without the question
// about saving it.

class DontSave : public QuestionSink {
public:
    SaveAnswer Ask(MessageId, const MessageArgs&) override { return SaveAnswer::DontSave; }
};
