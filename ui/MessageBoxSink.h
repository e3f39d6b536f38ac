#pragma once

#include "Messages.h"

#include <QString>

#include <functional>

// Shows the program's messages as real boxes: no owner window, application
// modal, one OK button, the title and icon of the message table.
class MessageBoxSink : public MessageSink {
public:
    void Show(MessageId id, const MessageArgs& args) override;
};

// The sink every window reports through. Tests install a recording one;
// nullptr puts the message boxes back.
MessageSink& Messages();
void SetMessages(MessageSink* sink);

// Reports a file that could not be written: the path and the system's
// reason, in the program's language where it is a common one.
void ShowWriteFailure(const QString& path, const QString& reason);

// The standard error box for an error that no handler caught. Tests replace it.
using ErrorBoxFunction = std::function<void(const QString& message)>;
void ShowErrorBox(const QString& message);
void SetErrorBox(ErrorBoxFunction box);
