#include "RussianNumbers.h"

#include <string>

PluralForm PluralFormOf(int64_t n)
{
    // The last two digits decide; the sign does not.
    const uint64_t m = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    const uint64_t tens = m % 100, units = m % 10;
    if (tens >= 11 && tens <= 14)
        return PluralForm::Many;
    if (units == 1)
        return PluralForm::One;
    if (units >= 2 && units <= 4)
        return PluralForm::Few;
    return PluralForm::Many;
}

std::string_view Noun::After(int64_t n) const
{
    switch (PluralFormOf(n)) {
    case PluralForm::One: return One;
    case PluralForm::Few: return Few;
    case PluralForm::Many: break;
    }
    return Many;
}

std::string GroupDigits(int64_t n)
{
    const uint64_t m = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    const std::string digits = std::to_string(m);
    std::string out = n < 0 ? "-" : "";
    if (digits.size() <= 4)
        return out + digits;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += "\u00A0";
        out += digits[i];
    }
    return out;
}

std::string PlainDigits(std::string_view text)
{
    constexpr std::string_view kSpace = "\u00A0";
    auto digit = [](char ch) { return ch >= '0' && ch <= '9'; };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, kSpace.size()) == kSpace && !out.empty() && digit(out.back())
            && i + kSpace.size() < text.size() && digit(text[i + kSpace.size()])) {
            i += kSpace.size() - 1;
            continue;
        }
        out += text[i];
    }
    return out;
}

std::string CountOf(int64_t n, const Noun& noun) { return GroupDigits(n) + " " + std::string(noun.After(n)); }

std::string EveryNSteps(int64_t n)
{
    if (n == 1)
        return "на каждом шаге";
    return "каждые " + CountOf(n, kStepNoun);
}
