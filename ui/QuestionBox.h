#pragma once

#include "Messages.h"

// Asks the question about a changed machine in a real box: no owner window,
// application modal, the title and icon of the message table, and the buttons
// "Сохранить" (the default), "Не сохранять" and "Отмена" (also Escape and the
// close box).
class QuestionBoxSink : public QuestionSink {
public:
    SaveAnswer Ask(MessageId id, const MessageArgs& args) override;
};

// The sink every window asks through. Tests install one that answers by
// itself; nullptr puts the real box back.
QuestionSink& Questions();
void SetQuestions(QuestionSink* sink);
