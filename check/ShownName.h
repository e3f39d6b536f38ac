#pragma once

#include <string>
#include <string_view>

// A name from the user as a text report shows it: control characters, bytes
// that are not UTF-8 and marks that turn the text round appear as escapes
// (\n, \x1B, \u202E), so a file's name cannot forge or hide a row.
std::string ShownName(const std::string& name);

