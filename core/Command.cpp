#include "Command.h"

#include "CharClass.h"
#include "Grid.h"
#include "MachineState.h"
#include "Messages.h"
#include "ProgramTable.h"
#include "ProgramValues.h"

#include <algorithm>
#include <limits>

namespace {

bool IsMove(char c) { return c == '<' || c == '>' || c == '!'; }

// A cursor over the text; the end reads as '\0', which no case matches.
struct Reader {
    std::string_view text;
    size_t at = 0;

    bool AtEnd() const { return at >= text.size(); }
    char Peek() const { return AtEnd() ? '\0' : text[at]; }
    char Take() { return AtEnd() ? '\0' : text[at++]; }
    void SkipWhite() { while (!AtEnd() && IsWhite(text[at])) ++at; }

    // Optional sign, at least one digit; saturates outside 32 bits.
    std::optional<int32_t> Number()
    {
        SkipWhite();
        bool negative = false;
        if (Peek() == '+' || Peek() == '-')
            negative = text[at++] == '-';
        if (!IsDigit(Peek()))
            return std::nullopt;
        int64_t value = 0;
        constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
        while (IsDigit(Peek()))
            value = std::min<int64_t>(value * 10 + (text[at++] - '0'), kLimit);
        if (negative)
            return static_cast<int32_t>(std::max<int64_t>(-value, std::numeric_limits<int32_t>::min()));
        return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
    }
};

}  // namespace

std::optional<Command> ParseCommand(std::string_view text, std::string_view alphabet)
{
    Reader r{text};
    while (r.Peek() == ' ' && !r.AtEnd())
        ++r.at;
    if (r.AtEnd())
        return std::nullopt;
    char c = r.Take();
    if (c == '"') {
        if (r.AtEnd())
            return std::nullopt;
        c = r.Take();
        if (r.AtEnd() || r.Take() != '"')
            return std::nullopt;
    } else if (IsMove(c)) {
        const auto number = r.Number();
        if (!number || *number < 0)
            return std::nullopt;
        return Command{' ', c, *number};
    }
    if (alphabet.find(c) == std::string_view::npos)
        return std::nullopt;
    r.SkipWhite();
    if (r.AtEnd())
        return std::nullopt;
    const char move = r.Take();
    if (!IsMove(move))
        return std::nullopt;
    const auto number = r.Number();
    if (!number || *number < 0)
        return std::nullopt;
    return Command{c, move, *number};
}

std::optional<Command> ParseCommand(std::string_view text) { return ParseCommand(text, AlphabetView()); }

std::string CanonicalText(const Command& command)
{
    const std::string number = std::to_string(command.NextState);
    if (command.Symbol == ' ')
        return std::string{' ', command.Move} + number;
    if (IsMove(command.Symbol) || command.Symbol == '"')
        return std::string{'"', command.Symbol, '"', command.Move} + number;
    return std::string{command.Symbol, command.Move} + number;
}

std::optional<Command> ReadCommandCell(const Grid& table, int col, int row)
{
    return ParseCommand(table.Cell(col, row));
}

void NormalizeCommandCell(Grid& table, int col, int row, StopMarks& marks, MessageSink& sink)
{
    const auto command = ReadCommandCell(table, col, row);
    if (!command) {
        sink.Show(MessageId::SyntaxError, {});
    } else if (command->NextState >= StateColumnCount(table)) {
        sink.Show(MessageId::UndefinedState, {});
    } else {
        table.SetCell(col, row, CanonicalText(*command));
        return;
    }
    table.SetCell(col, row, std::string());
    marks.Free(col, row);
}
