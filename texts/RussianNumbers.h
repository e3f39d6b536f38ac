#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Numbers in Russian text: the noun after a number agrees with it, and long
// numbers are written in groups of three digits. One rule for every text of
// the program, the window's and the checker's.
// The rule itself is Russian's in Numbers.h, beside the other languages'.

// The three forms a noun takes after a number in the nominative: 1 шаг,
// 2 шага, 5 шагов. Other cases take other forms ("из 21 клетки").
enum class PluralForm { One, Few, Many };
// 1, 21, 101: One; 2-4, 22-24: Few; 0, 5-20, 25-30, 111: Many.
PluralForm PluralFormOf(int64_t n);

struct Noun {
    std::string_view One;   // after 1, 21, 31, ...: "шаг"
    std::string_view Few;   // after 2, 3, 4, 22, ...: "шага"
    std::string_view Many;  // after 0, 5..20, 25, ...: "шагов"
    std::string_view After(int64_t n) const;
};

inline constexpr Noun kStepNoun{"шаг", "шага", "шагов"};
inline constexpr Noun kCellNoun{"клетка", "клетки", "клеток"};
inline constexpr Noun kMemoryCellNoun{"ячейка", "ячейки", "ячеек"};
inline constexpr Noun kCaseNoun{"случай", "случая", "случаев"};
inline constexpr Noun kMachineNoun{"машина", "машины", "машин"};

// The digits of n as Russian writes them: from five digits on in groups of
// three, joined by a no-break space (U+00A0), "1 000 000 001"; a four-digit
// number stays whole ("1001"), as Russian typesetting leaves it.
std::string GroupDigits(int64_t n);
// The text with the digits of its numbers joined again, for files and
// other readers that are programs: every no-break space between two digits
// goes.
std::string PlainDigits(std::string_view text);
// A number and its noun: "21 шаг", "1 000 000 шагов".
std::string CountOf(int64_t n, const Noun& noun);
// How often something recurs every n steps: "на каждом шаге" for 1, then
// "каждые 2 шага", "каждые 21 шаг", "каждые 5 шагов".
std::string EveryNSteps(int64_t n);
