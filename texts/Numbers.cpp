/*
 * Works out noun forms and digit grouping on the unsigned magnitude of a count. PluralKeyword only
 * names the index PluralIndex gives, so its tables must keep that index order.
 */
#include "Numbers.h"

#include <array>

namespace {

// Negated as unsigned, because negating INT64_MIN as int64_t would overflow; here it gives 2^63.
uint64_t Magnitude(int64_t n) { return n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n); }

int RussianPluralIndex(uint64_t m)
{
    // The last two digits decide.
    const uint64_t tens = m % 100, units = m % 10;
    // The teens are tested first: 112 ends in 2 yet takes form 2, while 22 falls through to form
    // 1.
    if (tens >= 11 && tens <= 14)
        return 2;
    if (units == 1)
        return 0;
    if (units >= 2 && units <= 4)
        return 1;
    return 2;
}

}  // namespace

int PluralFormCount(Language language) { return language == Language::Russian ? 3 : 2; }

int PluralIndex(Language language, int64_t n)
{
    const uint64_t m = Magnitude(n);
    switch (language) {
    case Language::Russian: return RussianPluralIndex(m);
    case Language::English: break;
    }
    return m == 1 ? 0 : 1;
}

std::string_view PluralKeyword(Language language, int64_t n)
{
    constexpr std::array<std::string_view, 3> kRussian{"one", "few", "many"};
    constexpr std::array<std::string_view, 2> kEnglish{"one", "other"};
    const auto index = static_cast<size_t>(PluralIndex(language, n));
    return language == Language::Russian ? kRussian.at(index) : kEnglish.at(index);
}

std::string GroupDigits(Language language, int64_t n)
{
    const bool russian = language == Language::Russian;
    const std::string_view separator = russian ? "\u00A0" : ",";
    const size_t shortest = russian ? 5 : 4;
    const std::string digits = std::to_string(Magnitude(n));
    std::string out = n < 0 ? "-" : "";
    if (digits.size() < shortest)
        return out + digits;
    // A separator precedes a digit when a multiple of three digits is left: in 12345 that is i =
    // 2, giving 12,345.
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}
