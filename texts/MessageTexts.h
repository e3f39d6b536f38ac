#pragma once

#include "Messages.h"

#include <string>
#include <string_view>

// The texts of every message of the program: one table of text, title and
// icon by message identifier, in Russian. A translation is another table of
// the same rows.

enum class MessageIcon { Warning, Error, Information };

struct MessageEntry {
    // UTF-8. "%c" or "%s" stands for the message's text, each "%d" for one of
    // its numbers, in order; a block "{2,plural,=1{...} one{...} few{...}
    // many{...}}" for the form that agrees with the second number, "#" in it
    // standing for that number.
    const char* Text;
    const char* Title;  // UTF-8
    MessageIcon Icon;
};

const MessageEntry& MessageEntryOf(MessageId id);

// The message's text with its arguments in place, numbers written as Russian
// writes them (RussianNumbers.h).
std::string FormatMessage(MessageId id, const MessageArgs& args = {});

// The system's reason why a file could not be written (an errno text such as
// "Permission denied"), in Russian for the common reasons; any other text as
// the system gave it.
std::string RussianSystemReason(std::string_view reason);
