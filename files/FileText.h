#pragma once

#include <string>
#include <string_view>

// The machine's texts are UTF-8; the first revision of the machine file holds
// them in Windows-1251, the second in UTF-8. These cross between the two.
// Byte 0x98, which Windows-1251 leaves undefined, stands for U+0098 both ways.
std::string Cp1251ToUtf8(std::string_view bytes);
// A character that Windows-1251 cannot hold becomes '?'; the first such
// character (UTF-8) goes into *unencodable, left empty when there is none.
std::string Utf8ToCp1251(std::string_view utf8, std::string* unencodable = nullptr);
// The text with every broken UTF-8 sequence as '?', as a file's broken text
// has always read: a stray byte costs itself alone, an overlong form or a
// surrogate its whole sequence.
std::string WellFormedUtf8(std::string_view bytes);
// The text with CR LF as LF, as a memo gives a text back.
std::string WithLineFeeds(std::string_view text);
