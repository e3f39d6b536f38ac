#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A name from the user as a text report shows it: control characters, bytes
// that are not UTF-8 and marks that turn the text round appear as escapes
// (\n, \x1B, \u202E), so a file's name cannot forge or hide a row.
std::string ShownName(const std::string& name);

// The length of the well-formed UTF-8 character of two to four bytes at
// `at`, with its code point; 0 for anything else (a byte below 0x80, a
// stray or overlong byte, a surrogate, a sequence cut short).
size_t Utf8Length(std::string_view text, size_t at, uint32_t& code);
