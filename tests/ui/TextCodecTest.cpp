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

}  // namespace
