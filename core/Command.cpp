#include "Command.h"

#include "CharClass.h"
#include "Grid.h"
#include "MachineState.h"
#include "Messages.h"
#include "ProgramTable.h"
#include "TapeAlphabet.h"

#include <algorithm>
#include <limits>
#include <utility>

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

namespace {

// The notation over symbols of any length: `symbolOf` gives the code of the
// symbol a text begins with and its length in bytes, or nothing.
template <class SymbolOf>
std::optional<Command> Parse(std::string_view text, SymbolOf symbolOf)
{
    Reader r{text};
    while (r.Peek() == ' ' && !r.AtEnd())
        ++r.at;
    if (r.AtEnd())
        return std::nullopt;
    std::string_view rest = text.substr(r.at);
    const char c = rest.front();
    std::optional<std::pair<char, size_t>> symbol;
    if (c == '"') {
        symbol = symbolOf(rest.substr(1));
        if (!symbol || rest.size() < 2 + symbol->second || rest[1 + symbol->second] != '"')
            return std::nullopt;
        r.at += 2 + symbol->second;
    } else if (IsMove(c)) {
        ++r.at;
        const auto number = r.Number();
        if (!number || *number < 0)
            return std::nullopt;
        return Command{' ', c, *number};
    } else {
        symbol = symbolOf(rest);
        if (!symbol)
            return std::nullopt;
        r.at += symbol->second;
    }
    r.SkipWhite();
    if (r.AtEnd())
        return std::nullopt;
    const char move = r.Take();
    if (!IsMove(move))
        return std::nullopt;
    const auto number = r.Number();
    if (!number || *number < 0)
        return std::nullopt;
    return Command{symbol->first, move, *number};
}

}  // namespace

std::optional<Command> ParseCommand(std::string_view text, const TapeAlphabet& alphabet)
{
    return Parse(text, [&](std::string_view at) -> std::optional<std::pair<char, size_t>> {
        const std::string_view one = FirstCharacter(at);
        const char code = alphabet.CodeOfText(one);
        if (one.empty() || code == '\0')
            return std::nullopt;
        return std::pair{code, one.size()};
    });
}

std::optional<Command> ParseCommand(std::string_view text, std::string_view alphabet)
{
    return Parse(text, [&](std::string_view at) -> std::optional<std::pair<char, size_t>> {
        if (at.empty() || alphabet.find(at.front()) == std::string_view::npos)
            return std::nullopt;
        return std::pair{at.front(), size_t{1}};
    });
}

std::string CanonicalText(const Command& command, const TapeAlphabet& alphabet)
{
    const std::string number = std::to_string(command.NextState);
    if (command.Symbol == ' ')
        return std::string{' ', command.Move} + number;
    const int32_t index = alphabet.IndexOfCode(command.Symbol);
    const std::string symbol = index >= 0 && command.Symbol != '\0' ? alphabet.Text(index) : std::string(1, command.Symbol);
    if (symbol.size() == 1 && (IsMove(symbol[0]) || symbol[0] == '"'))
        return '"' + symbol + '"' + command.Move + number;
    return symbol + command.Move + number;
}

std::optional<Command> ReadCommandCell(const Grid& table, int col, int row, const TapeAlphabet& alphabet)
{
    return ParseCommand(table.Cell(col, row), alphabet);
}

void NormalizeCommandCell(Grid& table, int col, int row, const TapeAlphabet& alphabet, StopMarks& marks,
                          MessageSink& sink)
{
    const auto command = ReadCommandCell(table, col, row, alphabet);
    if (!command) {
        sink.Show(MessageId::SyntaxError, {});
    } else if (command->NextState >= StateColumnCount(table)) {
        sink.Show(MessageId::UndefinedState, {});
    } else {
        table.SetCell(col, row, CanonicalText(*command, alphabet));
        return;
    }
    table.SetCell(col, row, std::string());
    marks.Free(col, row);
}
