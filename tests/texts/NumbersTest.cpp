/*
 * Checks plural forms and digit grouping for Russian and English counts. One table pins exact
 * results for chosen numbers, extremes included, through the functions that take a language and
 * through the Russian-only ones, so the two sets cannot drift apart. A sweep then checks, without
 * fixed answers, that each index stays in range and ignores the sign.
 */
#include "Numbers.h"
#include "RussianNumbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace {

// The magnitude of this value does not fit in int64_t, so code that simply negates a negative
// count would overflow on it.
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// Every count in both languages: its form and its digits. Russian's groups
// are joined by a no-break space (written \u00A0 here), English's by a comma.
TEST(Numbers, FormsAndDigitsInBothLanguages)
{
    struct Row {
        int64_t n;
        int russianIndex;
        const char* russianKeyword;
        const char* russianDigits;
        int englishIndex;
        const char* englishKeyword;
        const char* englishDigits;
    };
    const Row table[] = {
        {0, 2, "many", "0", 1, "other", "0"},
        {1, 0, "one", "1", 0, "one", "1"},
        {2, 1, "few", "2", 1, "other", "2"},
        {5, 2, "many", "5", 1, "other", "5"},
        {11, 2, "many", "11", 1, "other", "11"},
        {12, 2, "many", "12", 1, "other", "12"},
        {14, 2, "many", "14", 1, "other", "14"},
        {21, 0, "one", "21", 1, "other", "21"},
        {22, 1, "few", "22", 1, "other", "22"},
        {25, 2, "many", "25", 1, "other", "25"},
        {101, 0, "one", "101", 1, "other", "101"},
        {111, 2, "many", "111", 1, "other", "111"},
        {112, 2, "many", "112", 1, "other", "112"},
        {1000, 2, "many", "1000", 1, "other", "1,000"},
        {1001, 0, "one", "1001", 1, "other", "1,001"},
        {10000, 2, "many", "10\u00A0000", 1, "other", "10,000"},
        {1234567, 2, "many", "1\u00A0234\u00A0567", 1, "other", "1,234,567"},
        {1234562, 1, "few", "1\u00A0234\u00A0562", 1, "other", "1,234,562"},
        {-1, 0, "one", "-1", 0, "one", "-1"},
        {-1000, 2, "many", "-1000", 1, "other", "-1,000"},
        {-12345, 2, "many", "-12\u00A0345", 1, "other", "-12,345"},
        {kMin, 2, "many", "-9\u00A0223\u00A0372\u00A0036\u00A0854\u00A0775\u00A0808", 1, "other",
         "-9,223,372,036,854,775,808"},
        {kMax, 2, "many", "9\u00A0223\u00A0372\u00A0036\u00A0854\u00A0775\u00A0807", 1, "other",
         "9,223,372,036,854,775,807"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.n);
        EXPECT_EQ(PluralIndex(Language::Russian, row.n), row.russianIndex);
        // The string_view makes this a comparison of characters; two bare char pointers would be
        // compared by address.
        EXPECT_EQ(PluralKeyword(Language::Russian, row.n), std::string_view(row.russianKeyword));
        EXPECT_EQ(GroupDigits(Language::Russian, row.n), row.russianDigits);
        EXPECT_EQ(PluralIndex(Language::English, row.n), row.englishIndex);
        EXPECT_EQ(PluralKeyword(Language::English, row.n), std::string_view(row.englishKeyword));
        EXPECT_EQ(GroupDigits(Language::English, row.n), row.englishDigits);
        // The Russian-only functions are the same rule.
        EXPECT_EQ(static_cast<int>(PluralFormOf(row.n)), row.russianIndex);
        EXPECT_EQ(GroupDigits(row.n), row.russianDigits);
    }
}

// Each form index stays within the language's forms, the whole way through
// the last two digits that decide it.
TEST(Numbers, IndexWithinTheLanguagesForms)
{
    EXPECT_EQ(PluralFormCount(Language::Russian), 3);
    EXPECT_EQ(PluralFormCount(Language::English), 2);
    for (Language language : {Language::Russian, Language::English})
        for (int64_t n = -250; n <= 250; ++n) {
            // From -250 to 250 every two-digit ending occurs with both signs, and the teens also
            // after a hundred, as in 111 and 211. Negating n cannot overflow here.
            const int index = PluralIndex(language, n);
            EXPECT_GE(index, 0) << n;
            EXPECT_LT(index, PluralFormCount(language)) << n;
            EXPECT_EQ(index, PluralIndex(language, -n)) << n;
        }
}

}  // namespace
