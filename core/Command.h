#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Grid;
class MessageSink;
class TapeAlphabet;
struct StopMarks;

// One command of the program table: write Symbol (a blank in the move-only
// form), move the carriage by Move ('<', '>' or '!'), enter state NextState.
// The symbol is the alphabet's code of it (TapeAlphabet).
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
// The text is UTF-8: a symbol is one character of it, any number of bytes.
std::optional<Command> ParseCommand(std::string_view text, const TapeAlphabet& alphabet);
// Against an alphabet of one-byte symbols given as their bytes ("01").
std::optional<Command> ParseCommand(std::string_view text, std::string_view alphabet);

// The text NormalizeCommandCell writes back: " >3", "\"!\">2", "0>2",
// "λ>2", the symbol in the alphabet's text of it.
std::string CanonicalText(const Command& command, const TapeAlphabet& alphabet);

// ParseCommand of a program-table cell; no check of the next state.
std::optional<Command> ReadCommandCell(const Grid& table, int col, int row, const TapeAlphabet& alphabet);

// Checks a cell the user has finished with or a file has filled: rewrites a
// good command in canonical form, or reports it, empties the cell and frees
// the cell's stop mark.
void NormalizeCommandCell(Grid& table, int col, int row, const TapeAlphabet& alphabet, StopMarks& marks,
                          MessageSink& sink);
