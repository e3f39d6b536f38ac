#include "Language.h"

#include <algorithm>
#include <cctype>

namespace {

// The language part of a locale name or a language tag: "ru_RU.UTF-8",
// "ru-RU" and "RU" all give "ru".
std::string PrimaryLanguage(std::string_view name)
{
    const size_t end = name.find_first_of("_-.@");
    std::string primary(name.substr(0, end));
    std::transform(primary.begin(), primary.end(), primary.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return primary;
}

// "C" and "POSIX" name no language: the program then speaks its own.
Language LanguageOfName(std::string_view name)
{
    const std::string primary = PrimaryLanguage(name);
    if (primary.empty() || primary == "ru" || primary == "c" || primary == "posix")
        return Language::Russian;
    return Language::English;
}

}  // namespace

Language LanguageFromLocale(std::string_view lcAll, std::string_view lcMessages, std::string_view lang)
{
    for (std::string_view value : {lcAll, lcMessages, lang})
        if (!value.empty())
            return LanguageOfName(value);
    return Language::Russian;
}

Language LanguageFromTags(std::span<const std::string> tags)
{
    return tags.empty() ? Language::Russian : LanguageOfName(tags.front());
}

std::optional<Language> ParseLanguageOption(std::string_view value)
{
    if (value == "ru")
        return Language::Russian;
    if (value == "en")
        return Language::English;
    return std::nullopt;
}
