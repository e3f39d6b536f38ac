#include "Utf8.h"

#include <gtest/gtest.h>

#include <string>

// Every reader of outside text (the machine file's memos, the exercise, the
// reports, the alphabet) decodes with this one function, so its edges are
// the readers' edges: a broken sequence costs one byte and never swallows
// the byte after it.
TEST(Utf8, EachSequenceIsACharacterOrCostsOneByte)
{
    struct Case {
        const char* Name;
        std::string Bytes;
        size_t Length;
        std::optional<char32_t> Code;
    };
    const Case cases[] = {
        {"ascii", "a", 1, U'a'},
        {"nul", std::string(1, '\0'), 1, U'\0'},
        {"two bytes", "\xD0\x94", 2, U'Д'},
        {"three bytes", "\xE2\x96\xA1", 3, U'□'},
        {"four bytes", "\xF0\x9F\x98\x80", 4, U'\U0001F600'},
        {"the last code point", "\xF4\x8F\xBF\xBF", 4, U'\U0010FFFF'},
        {"a stray continuation", "\x80", 1, std::nullopt},
        {"an overlong slash", "\xC0\xAF", 1, std::nullopt},
        {"an overlong three-byte form", "\xE0\x80\xAF", 1, std::nullopt},
        {"an overlong four-byte form", "\xF0\x80\x80\xAF", 1, std::nullopt},
        {"a surrogate", "\xED\xA0\x80", 1, std::nullopt},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 1, std::nullopt},
        {"a lead no character has", "\xF8\x88\x80\x80\x80", 1, std::nullopt},
        {"cut short at the end", "\xE2\x96", 1, std::nullopt},
        {"cut short by a line break", "\xE2\x96\n", 1, std::nullopt},
    };
    for (const Case& c : cases) {
        const Utf8Char got = Utf8At(c.Bytes, 0);
        EXPECT_EQ(got.Length, c.Length) << c.Name;
        EXPECT_EQ(got.Code, c.Code) << c.Name;
    }
}

TEST(Utf8, ACodePointIsOfExactlyOneCharacter)
{
    EXPECT_EQ(CodePointOf("\xCE\xB1"), U'α');
    EXPECT_EQ(CodePointOf(""), std::nullopt);
    EXPECT_EQ(CodePointOf("ab"), std::nullopt);
    EXPECT_EQ(CodePointOf("\xCE"), std::nullopt);
}
