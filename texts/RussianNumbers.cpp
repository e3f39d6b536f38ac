#include "RussianNumbers.h"
#include "Numbers.h"

#include <string>

PluralForm PluralFormOf(int64_t n)
{
    // The form's order in Numbers is this enum's.
    return static_cast<PluralForm>(PluralIndex(Language::Russian, n));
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

std::string GroupDigits(int64_t n) { return GroupDigits(Language::Russian, n); }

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
