#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Grid;
class MessageSink;
struct StopMarks;

// One command of the program table: write Symbol (a blank in the move-only
// form), move the carriage by Move ('<', '>' or '!'), enter state NextState.
struct Command {
    char Symbol = ' ';
    char Move = '!';
    int32_t NextState = 0;

    friend bool operator==(const Command&, const Command&) = default;
};

// Reads a command text against the given alphabet; nothing when the text is
// not a command. A number too large for 32 bits saturates at INT32_MAX (or
// INT32_MIN when negative), so it fails the same checks a large (or negative)
// number fails.
std::optional<Command> ParseCommand(std::string_view text, std::string_view alphabet);
// The same against the program's alphabet.
std::optional<Command> ParseCommand(std::string_view text);

// The text NormalizeCommandCell writes back: " >3", "\"!\">2", "0>2".
std::string CanonicalText(const Command& command);

// ParseCommand of a program-table cell; no check of the next state.
std::optional<Command> ReadCommandCell(const Grid& table, int col, int row);

// Checks a cell the user has finished with or a file has filled: rewrites a
// good command in canonical form, or reports it, empties the cell and frees
// the cell's stop mark.
void NormalizeCommandCell(Grid& table, int col, int row, StopMarks& marks, MessageSink& sink);
