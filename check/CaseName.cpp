#include "CaseName.h"

#include "ProgramValues.h"

#include <vector>

namespace {

// Runs shorter than this read better as they stand than as "1×3".
constexpr size_t kShortRun = 4;
// The widest generated name before it is cut in the middle.
constexpr size_t kNameWidth = 48;

size_t Utf8Length(const std::string& text)
{
    size_t n = 0;
    for (unsigned char ch : text)
        n += (ch & 0xC0) != 0x80;
    return n;
}

// The byte where character number `chars` begins.
size_t Utf8Offset(const std::string& text, size_t chars)
{
    size_t at = 0;
    for (size_t seen = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
            if (seen == chars)
                return at;
            ++seen;
        }
    }
    return at;
}

std::string Joined(const std::vector<std::string>& parts, const char* between)
{
    std::string out;
    for (const auto& p : parts)
        out += (out.empty() ? "" : between) + p;
    return out;
}

}  // namespace

std::string RunLengthText(const std::string& symbols)
{
    if (symbols.empty())
        return "пустая лента";
    std::vector<std::string> parts;
    std::string literal;
    for (size_t i = 0; i < symbols.size();) {
        size_t j = i;
        while (j < symbols.size() && symbols[j] == symbols[i])
            ++j;
        const char shown = symbols[i] == ' ' ? '_' : symbols[i];
        if (j - i >= kShortRun) {
            if (!literal.empty())
                parts.push_back(std::move(literal));
            literal.clear();
            parts.push_back(std::string(1, shown) + "×" + std::to_string(j - i));
        } else {
            literal.append(j - i, shown);
        }
        i = j;
    }
    if (!literal.empty())
        parts.push_back(std::move(literal));
    return Joined(parts, " ");
}

std::string CutMiddle(const std::string& text, size_t width)
{
    const size_t length = Utf8Length(text);
    if (length <= width || width < 3)
        return text;
    const size_t head = (width - 1) / 2;
    const size_t tail = width - 1 - head;
    return text.substr(0, Utf8Offset(text, head)) + "…" + text.substr(Utf8Offset(text, length - tail));
}

std::string GeneratedCaseName(const std::string& input, int32_t inputAt, size_t number)
{
    std::string name = "эталон " + std::to_string(number) + ": " + CutMiddle(RunLengthText(input), kNameWidth);
    if (inputAt != kStartHeadCell)
        name += " с клетки " + std::to_string(inputAt + 1);
    return name;
}
