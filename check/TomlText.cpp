#include "TomlText.h"

#include "ShownName.h"
#include "Utf8.h"

#include <utility>
#include <vector>

namespace {

// What the library was reading, as it names it.
constexpr std::pair<std::string_view, std::string_view> kScopes[] = {
    {"string", "в строке в кавычках"},
    {"literal string", "в строке в апострофах"},
    {"unicode scalar sequence", "в коде символа"},
    {"comment", "в комментарии"},
    {"boolean", "в значении true или false"},
    {"floating-point", "в дробном числе"},
    {"hexadecimal floating-point", "в дробном числе"},
    {"binary integer", "в целом числе"},
    {"octal integer", "в целом числе"},
    {"decimal integer", "в целом числе"},
    {"hexadecimal integer", "в целом числе"},
    {"date", "в дате"},
    {"time", "во времени"},
    {"date-time", "в дате и времени"},
    {"date-time offset", "в часовом поясе"},
    {"value", "в значении"},
    {"key", "в имени ключа"},
    {"table header", "в заголовке раздела"},
    {"key-value pair", "в записи «ключ = значение»"},
    {"root table", ""},
    {"array", "в списке [...]"},
    {"inline table", "в таблице {...}"},
};

// What was wrong, by the start of the library's sentence; the first match
// counts, so longer starts stand before shorter ones.
constexpr std::pair<std::string_view, std::string_view> kReasons[] = {
    {"unescaped control characters", "управляющие символы, кроме табуляции, в строке не допускаются (перевод строки "
                                     "допустим только в строке в тройных кавычках)"},
    {"unexpected control character", "недопустимый управляющий символ"},
    {"encountered end-of-file", "файл кончился раньше, чем запись"},
    {"underscores must be followed by digits", "после «_» должна идти цифра"},
    {"underscores may only follow digits", "«_» может стоять только после цифры"},
    {"values may not begin with underscores", "значение не может начинаться с «_»"},
    {"leading zeroes are prohibited", "число не может начинаться с нуля"},
    {"expected value-terminator", "после значения ожидался конец строки, запятая или закрывающая скобка"},
    {"expected value or closing ']', saw comma", "лишняя запятая в списке"},
    {"expected value", "ожидалось значение (строки пишутся в кавычках)"},
    {"could not determine value type", "непонятное значение (строки пишутся в кавычках)"},
    {"expected keys, tables, whitespace or comments", "ожидались ключ, раздел или комментарий"},
    {"expected key-value pair, saw closing '}'", "лишняя запятая перед «}»"},
    {"expected key-value pair or closing '}', saw comma", "лишняя запятая"},
    {"expected key or closing '}'", "ожидался ключ или «}»"},
    {"expected comma or closing '}'", "ожидалась запятая или «}»"},
    {"expected comma or closing ']'", "ожидалась запятая или «]»"},
    {"expected bare key starting character or string delimiter", "ожидалось имя ключа"},
    {"tables with blank bare keys", "пустое имя раздела"},
    {"expected '='", "ожидался знак «=»"},
    {"expected ']'", "ожидалась «]»"},
    {"expected a comment or whitespace", "после записи ожидался конец строки или комментарий"},
    {"expected '\\n' after '\\r'", "после возврата каретки ожидался перевод строки"},
    {"expected space or tab", "ожидался пробел"},
    {"cannot redefine existing", "ключ или раздел с таким именем уже задан"},
    {"cannot insert", "таблицу {...} нельзя дополнить после её записи"},
    {"unknown escape sequence", "неизвестная последовательность после «\\»"},
    {"unicode surrogates", "коды U+D800–U+DFFF недопустимы"},
    {"values greater than U+10FFFF", "код символа больше U+10FFFF"},
    {"exceeded maximum nested value depth", "слишком глубокая вложенность"},
    {"numeric value too long", "слишком длинное число"},
    {"fragment exceeeds maximum length", "слишком длинное число"},
    {"exceeds length limit", "слишком длинное число"},
    {"fractional component exceeds maximum precision", "слишком много цифр после точки"},
    {"missing exponent", "не задан порядок числа"},
    {"hexadecimal floating-point values are not supported", "шестнадцатеричные дробные числа не поддерживаются"},
    {"expected hexadecimal digit", "ожидалась шестнадцатеричная цифра"},
    {"expected hex digit", "ожидалась шестнадцатеричная цифра"},
    {"expected fractional digits", "ожидались цифры после точки"},
    {"expected exponent", "ожидалась цифра порядка числа"},
    {"expected decimal digit", "ожидалась цифра"},
    {"expected digit", "ожидалась цифра"},
    {"expected 4-digit year", "неверная запись даты"},
    {"expected 2-digit month", "неверная запись даты"},
    {"expected 2-digit day", "неверная запись даты"},
    {"expected month between", "месяц вне пределов от 1 до 12"},
    {"expected day between", "такого дня в месяце нет"},
    {"expected 2-digit", "неверная запись времени"},
    {"expected hour between", "час вне пределов"},
    {"expected minute between", "минуты вне пределов от 0 до 59"},
    {"expected second between", "секунды вне пределов от 0 до 59"},
    {"expected space, 'T' or 't'", "неверная запись даты и времени"},
    {"expected ':'", "неверная запись времени"},
    {"expected '-'", "неверная запись даты"},
};

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// "saw 'x'" at the end of the library's sentence: what stood there.
std::string_view Seen(std::string_view reason)
{
    const auto at = reason.rfind(", saw '");
    if (at == std::string_view::npos || reason.size() < at + 8 || reason.back() != '\'')
        return {};
    return reason.substr(at + 7, reason.size() - at - 8);
}

}  // namespace

std::string TomlErrorText(std::string_view description)
{
    constexpr std::string_view prefix = "Error while parsing ";
    std::string_view scope;
    std::string_view reason = description;
    if (StartsWith(description, prefix)) {
        const auto colon = description.find(": ", prefix.size());
        if (colon != std::string_view::npos) {
            scope = description.substr(prefix.size(), colon - prefix.size());
            reason = description.substr(colon + 2);
        }
    }
    std::string out = "неверная запись TOML";
    for (const auto& [english, russian] : kScopes)
        if (scope == english && !russian.empty())
            out += " " + std::string(russian);
    std::string_view said;
    if (scope == "boolean")
        said = "ожидалось true или false (строки пишутся в кавычках)";
    for (const auto& [english, russian] : kReasons)
        if (said.empty() && StartsWith(reason, english)) {
            said = russian;
            break;
        }
    if (said.empty() && (StartsWith(reason, "expected ") || StartsWith(reason, "'")))
        said = "неверная запись значения";
    if (said.empty())
        return out;
    out += ": " + std::string(said);
    const std::string_view seen = Seen(reason);
    if (!seen.empty())
        out += ", а встретилось «" + ShownName(std::string(seen)) + "»";
    return out;
}

TextPlace FirstNonUtf8(std::string_view text)
{
    TextPlace place{1, 1};
    for (size_t i = 0; i < text.size();) {
        const Utf8Char c = Utf8At(text, i);
        if (!c.Code)
            return place;
        if (text[i] == '\n') {
            ++place.Line;
            place.Column = 1;
        } else {
            ++place.Column;
        }
        i += c.Length;
    }
    return {};
}

namespace {

bool BareKeyChar(char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-' ||
           ch == '+';
}

}  // namespace

TextPlace FirstTooDeep(std::string_view text)
{
    // Not a parser: it finds strings and comments so that their dots and
    // brackets do not count, and counts the parts of every key and every
    // open bracket. It may count a level too many, never one too few.
    struct Open {
        int parts;   // of the key the bracket belongs to
        bool array;  // its items are values, not keys
    };
    std::vector<Open> open;
    int base = 0;   // the levels of the open brackets
    int parts = 0;  // of the key being read
    bool afterPart = false;
    bool value = false;  // reading a value, whose dots are no levels
    int line = 1;
    size_t lineStart = 0;
    auto place = [&](size_t at) { return TextPlace{line, static_cast<int>(at - lineStart) + 1}; };
    auto afterItem = [&] {
        parts = 0;
        afterPart = false;
        value = !open.empty() && open.back().array;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if ((ch == '"' || ch == '\'' || BareKeyChar(ch)) && !afterPart && !value && base + ++parts > kMaxTomlDepth)
            return place(i);
        if (ch == '"' || ch == '\'') {
            const bool multi = text.substr(i, 3) == std::string_view(ch == '"' ? "\"\"\"" : "'''");
            size_t k = i + (multi ? 3 : 1);
            for (; k < text.size(); ++k) {
                if (ch == '"' && text[k] == '\\') {
                    ++k;
                    continue;
                }
                if (text[k] == '\n') {
                    if (!multi)
                        break;
                    ++line;
                    lineStart = k + 1;
                }
                if (text[k] == ch && (!multi || text.substr(k, 3) == text.substr(i, 3)))
                    break;
            }
            if (multi && k < text.size())
                i = k + 2;
            else if (k < text.size() && text[k] == '\n')
                i = k - 1;  // the line break is counted below
            else
                i = k;
            afterPart = true;
            continue;
        }
        switch (ch) {
        case '#':
            while (i + 1 < text.size() && text[i + 1] != '\n')
                ++i;
            break;
        case ' ':
        case '\t':
        case '\r': break;
        case '.': afterPart = false; break;  // the next part counts where it starts
        case '=':
            afterPart = false;  // a table that follows nests below the key's parts
            value = true;
            break;
        case '[':
        case '{':
            open.push_back({parts, ch == '[' && value});
            base += parts + 1;
            if (base > kMaxTomlDepth)
                return place(i);
            afterItem();
            break;
        case ']':
        case '}':
            if (!open.empty()) {
                base -= open.back().parts + 1;
                open.pop_back();
            }
            afterItem();
            value = true;  // what closed was a value, or a header that ends its line
            break;
        case '\n':
            ++line;
            lineStart = i + 1;
            afterItem();
            break;
        case ',': afterItem(); break;
        default:
            if (BareKeyChar(ch))
                afterPart = true;
            else
                afterItem();
        }
    }
    return {};
}
