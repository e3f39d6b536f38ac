#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Every message box of the program: its text, title and icon live in one table.
enum class MessageId {
    SymbolNotInAlphabet,        // main tape, with the typed character
    SymbolNotInAlphabetMemory,  // memory window's tape, with the typed character
    SyntaxError,
    UndefinedState,
    TapeEnd,
    ProgramDone,
    BadFileFormat,
    FileWriteFailed,            // with the file's name and the system's reason
    CharacterNotEncodable,      // with the character that a machine file cannot hold
    CellsEmptiedSilently,       // loading: how many more bad cells were emptied, and why
    FileWriteIncomplete,        // with the file's name and the system's reason
    SaveChanges,                // the question before a changed machine is dropped, with its file name
    MachineLoops,               // with the step the cycle begins at and its period
    StepLimitReached,           // with the steps made
    ExerciseUnreadable,         // with the file, line, column, field and what is wrong
    DiagramNotDrawn,            // a picture of the state diagram asked for while there is none: why
};

enum class MessageIcon { Warning, Error, Information };

struct MessageEntry {
    const char* Text;   // UTF-8; "%c" or "%s" stands for the message's argument
    const char* Title;  // UTF-8
    MessageIcon Icon;
};

const MessageEntry& MessageEntryOf(MessageId id);

// The text of a message with its argument (UTF-8) put in place of "%c" or "%s".
std::string FormatMessage(MessageId id, std::string_view argument = {});
// The text of a message with its numbers put in place of its "%d"s, in
// order, their digits grouped as Russian groups them; a block
// "{2,plural,=1{...} one{...} few{...} many{...}}" becomes the form that
// agrees with the second number, "#" in it standing for that number.
std::string FormatMessage(MessageId id, std::initializer_list<long long> numbers);

// Where message boxes go: the window shows a real box, tests record.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Returns when the user has closed the box. text is the formatted text.
    virtual void Show(MessageId id, const std::string& text) = 0;
};

// The system's reason why a file could not be written (an errno text such as
// "Permission denied"), in Russian for the common reasons; any other text as
// the system gave it.
std::string RussianSystemReason(std::string_view reason);
// The answers to the question about a changed machine.
enum class SaveAnswer { Save, DontSave, Cancel };

// Where that question goes: the window shows a real box with the three
// buttons, tests answer it themselves.
class QuestionSink {
public:
    virtual ~QuestionSink() = default;
    // Returns the user's answer. text is the formatted question.
    virtual SaveAnswer Ask(MessageId id, const std::string& text) = 0;
};
