#pragma once

#include "Language.h"

#include <cstdint>
#include <string>
#include <string_view>

// Numbers as each language writes them: which form the noun after a count
// takes, and how the digits of a long number are grouped. The sign never
// changes the form.

// How many forms a noun takes after a count: Russian three (1 шаг, 2 шага,
// 5 шагов), English two (1 step, 2 steps).
int PluralFormCount(Language language);
// The form for n, from 0 to PluralFormCount - 1, in the order above.
// Russian: 1, 21, 101 take 0; 2-4, 22-24 take 1; 0, 5-20, 25-30, 111 take 2.
// English: 1 takes 0; every other count 1.
int PluralIndex(Language language, int64_t n);
// The same form by its usual keyword in message texts: Russian "one", "few",
// "many"; English "one", "other".
std::string_view PluralKeyword(Language language, int64_t n);

// The digits of n grouped by three. Russian joins the groups with a no-break
// space (U+00A0), from five digits on ("1001", "10 000"); English with a
// comma, from four ("1,001", "1,000,000").
std::string GroupDigits(Language language, int64_t n);
