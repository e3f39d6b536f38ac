#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// Every message box of the program. What each says, under which title and
// with which icon is the message table's (texts/MessageTexts.h).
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
    CellsEmptiedSilently,       // loading: how many more cells were emptied, for a syntax error and for an undefined state
    FileWriteIncomplete,        // with the file's name and the system's reason
    SaveChanges,                // the question before a changed machine is dropped, with its file name
    MachineLoops,               // with the step the cycle begins at and its period
    StepLimitReached,           // with the steps made
    ExerciseUnreadable,         // with the file, line, column, field and what is wrong
    DiagramNotDrawn,            // a picture of the state diagram asked for while there is none: why
    ImportFailed,               // another simulator's file gives no machine: the file and why
    ImportNotes,                // an imported machine: what did not carry over
    ExportFailed,               // the machine cannot be written in that format: why
    ExportNotes,                // an exported machine: the file and what the format does not keep
    SaveLosesCharacters,        // the question before a save in Windows-1251 writes a character as '?', with the character
    MemoTextCut,                // a text too long to show whole: which, its characters and how many are shown
    LinkDamaged,                // the page's link holds no machine that reads
    LinkTooLarge,               // the page's link unpacks to more than a machine file may hold: the limit in MB
};

// What goes into a message's text: a text (UTF-8) for its "%c" or "%s" and
// numbers for its "%d"s, in order. The texts themselves live outside the
// machine, in the message table.
struct MessageArgs {
    MessageArgs() = default;
    MessageArgs(std::string text) : Text(std::move(text)) {}
    MessageArgs(const char* text) : Text(text) {}
    MessageArgs(std::initializer_list<long long> numbers) : Numbers(numbers) {}

    std::string Text;
    std::vector<long long> Numbers;
};

// Where message boxes go: the window shows a real box, tests record.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Returns when the user has closed the box.
    virtual void Show(MessageId id, const MessageArgs& args) = 0;
};

// Drops every message: for callers that look only at the result (the
// fuzzers, the benchmarks, tests that check the machine rather than the boxes).
class SilentSink final : public MessageSink {
public:
    void Show(MessageId, const MessageArgs&) override {}
};

// The answers to the question about a changed machine.
enum class SaveAnswer { Save, DontSave, Cancel };

// Where that question goes: the window shows a real box with the three
// buttons, tests answer it themselves.
class QuestionSink {
public:
    virtual ~QuestionSink() = default;
    // Returns the user's answer.
    virtual SaveAnswer Ask(MessageId id, const MessageArgs& args) = 0;
};
