#include "Messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

struct Reason {
    int Error;
    const char* Russian;
};

class SystemReasons : public testing::TestWithParam<Reason> {};

// The English text, as Qt passes on the C library's, comes out in Russian.
TEST_P(SystemReasons, TheCommonOnesAreInRussian)
{
    EXPECT_EQ(RussianSystemReason(std::strerror(GetParam().Error)), GetParam().Russian);
}

INSTANTIATE_TEST_SUITE_P(Errors, SystemReasons,
                         testing::Values(Reason{EACCES, "Доступ запрещён"},
                                         Reason{ENOSPC, "Нет свободного места на устройстве"},
                                         Reason{ENOENT, "Файл или каталог не существует"},
                                         Reason{EROFS, "Файловая система доступна только для чтения"},
                                         Reason{EDQUOT, "Превышена дисковая квота"},
                                         Reason{EFBIG, "Файл слишком велик"}));

TEST(SystemReasons, WhatItDoesNotKnowStaysAsGiven)
{
    // Qt's own texts, already translated, and texts of no errno.
    EXPECT_EQ(RussianSystemReason("Доступ запрещён"), "Доступ запрещён");
    EXPECT_EQ(RussianSystemReason("Writing canceled by application"), "Writing canceled by application");
    EXPECT_EQ(RussianSystemReason(""), "");
    // Only the whole text: a reason that merely contains one is not replaced.
    EXPECT_EQ(RussianSystemReason("Permission denied, twice"), "Permission denied, twice");
}

}  // namespace
