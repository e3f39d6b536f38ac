#include "TextCodec.h"

#include <gtest/gtest.h>

namespace {

TEST(TextCodec, RoundTripsWindows1251)
{
    const QString text = QStringLiteral("Условия задачи: 0>1 \"!\" №");
    QString bad;
    const std::string bytes = ToCp1251(text, &bad);
    EXPECT_TRUE(bad.isEmpty());
    EXPECT_EQ(bytes.size(), static_cast<size_t>(text.size()));
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xD3);  // "У"
    EXPECT_EQ(FromCp1251(bytes), text);
}

TEST(TextCodec, TellsWhichCharacterCannotBeHeld)
{
    QString bad;
    EXPECT_EQ(ToCp1251(QStringLiteral("a中b😀"), &bad), "a?b?");
    EXPECT_EQ(bad, QStringLiteral("中"));
    EXPECT_EQ(ToCp1251(QStringLiteral("😀"), &bad), "?");
    EXPECT_EQ(bad, QStringLiteral("😀"));
}

TEST(TextCodec, EveryByteComesBack)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    QString bad;
    EXPECT_EQ(ToCp1251(FromCp1251(all), &bad), all);
    EXPECT_TRUE(bad.isEmpty());
    // 0x98, which Windows-1251 leaves undefined, reads as U+0098.
    EXPECT_EQ(FromCp1251("a\x98"), QStringLiteral("a\u0098"));
    EXPECT_EQ(ToCp1251(QStringLiteral("\u0098\u0416"), &bad), "\x98\xC6");
    EXPECT_TRUE(bad.isEmpty());
}

}  // namespace
