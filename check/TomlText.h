#pragma once

#include <string>
#include <string_view>

// What we check of an exercise's text before the TOML library reads it,
// and how we say what the library found wrong.

// The TOML library's description of a syntax error ("Error while parsing
// string: ..."), said in Russian: where it happened and what was wrong.
std::string TomlErrorText(std::string_view description);

// The place of the first byte that is not UTF-8, 1-based, or line 0 when
// the whole text is UTF-8.
struct TextPlace {
    int Line = 0;
    int Column = 0;
};
TextPlace FirstNonUtf8(std::string_view text);

// The most levels a key may reach, counting the parts of dotted keys and
// the brackets around them. The library reads nested keys by recursion, and
// forty thousand levels (an 80 KB line) overflow its stack; an exercise
// needs two.
constexpr int kMaxTomlDepth = 64;

// The place where a key first goes deeper than kMaxTomlDepth, or line 0.
TextPlace FirstTooDeep(std::string_view text);
