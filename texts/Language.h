#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

// The languages the program speaks. Russian is its own language: the one it
// speaks when nobody asks for another.
enum class Language { Russian, English };

// The language the system asks for, from the values of LC_ALL, LC_MESSAGES
// and LANG (empty when unset). The first non-empty one decides, as POSIX
// orders them: Russian for a Russian locale ("ru_RU.UTF-8", "ru") or for no
// language at all ("C", "POSIX", "C.UTF-8", nothing), English for any other.
Language LanguageFromLocale(std::string_view lcAll, std::string_view lcMessages, std::string_view lang);

// The language a browser asks for, from its list of language tags in order
// of preference ("ru-RU", "en-US", "de"): the first tag decides, by the same
// rule; an empty list asks for no language.
Language LanguageFromTags(std::span<const std::string> tags);

// The value of "--lang": "ru" or "en"; nothing for any other value, for the
// caller to report.
std::optional<Language> ParseLanguageOption(std::string_view value);
