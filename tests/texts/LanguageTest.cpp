#include "Language.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr Language kRu = Language::Russian;
constexpr Language kEn = Language::English;

// LC_ALL, then LC_MESSAGES, then LANG: the first one set decides; no
// language at all is the program's own, Russian.
TEST(Language, FromLocaleVariables)
{
    struct Row {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        Language expected;
    };
    const Row table[] = {
        {"", "", "", kRu},
        {"", "", "C", kRu},
        {"", "", "POSIX", kRu},
        {"", "", "C.UTF-8", kRu},
        {"", "", "ru_RU.UTF-8", kRu},
        {"", "", "ru", kRu},
        {"", "", "ru_UA.KOI8-U", kRu},
        {"", "", "ru_RU@euro", kRu},
        {"", "", "en_US.UTF-8", kEn},
        {"", "", "en", kEn},
        {"", "", "de_DE.UTF-8", kEn},
        {"", "", "uk_UA.UTF-8", kEn},
        {"", "", "rus", kEn},
        {"", "en_GB.UTF-8", "ru_RU.UTF-8", kEn},
        {"", "ru_RU.UTF-8", "en_US.UTF-8", kRu},
        {"en_US.UTF-8", "ru_RU.UTF-8", "ru_RU.UTF-8", kEn},
        {"ru_RU.UTF-8", "en_US.UTF-8", "en_US.UTF-8", kRu},
        {"C", "en_US.UTF-8", "en_US.UTF-8", kRu},
        {"", "POSIX", "de_DE.UTF-8", kRu},
        {"", "", "fr_FR", kEn},
    };
    for (const Row& row : table)
        EXPECT_EQ(LanguageFromLocale(row.lcAll, row.lcMessages, row.lang), row.expected)
            << "LC_ALL=" << row.lcAll << " LC_MESSAGES=" << row.lcMessages << " LANG=" << row.lang;
}

// A browser's preferred languages: the first tag decides.
TEST(Language, FromBrowserTags)
{
    struct Row {
        std::vector<std::string> tags;
        Language expected;
    };
    const std::vector<Row> table = {
        {{}, kRu},
        {{"ru"}, kRu},
        {{"ru-RU"}, kRu},
        {{"RU-ru"}, kRu},
        {{"ru-RU", "en-US"}, kRu},
        {{"en-US", "ru-RU"}, kEn},
        {{"en"}, kEn},
        {{"de"}, kEn},
        {{"de-CH", "ru"}, kEn},
        {{"be-BY"}, kEn},
        {{"zh-Hans-CN"}, kEn},
    };
    for (const Row& row : table) {
        std::string shown;
        for (const std::string& tag : row.tags)
            shown += "[" + tag + "]";
        EXPECT_EQ(LanguageFromTags(row.tags), row.expected) << shown;
    }
}

// "--lang" takes exactly "ru" or "en"; anything else is for the caller to
// report, never a guess.
TEST(Language, ParsesTheLangOption)
{
    struct Row {
        const char* value;
        std::optional<Language> expected;
    };
    const Row table[] = {
        {"ru", kRu},
        {"en", kEn},
        {"", std::nullopt},
        {"RU", std::nullopt},
        {"de", std::nullopt},
        {"russian", std::nullopt},
        {"en_US.UTF-8", std::nullopt},
        {"ru ", std::nullopt},
    };
    for (const Row& row : table)
        EXPECT_EQ(ParseLanguageOption(row.value), row.expected) << '"' << row.value << '"';
}

}  // namespace
