#pragma once

// The character classes of the command notation and the machine files, in
// the C locale whatever the program's locale is.
inline bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
