#pragma once

#include <QString>

#include <string>
#include <string_view>

class TapeAlphabet;

// Machine texts are Windows-1251 bytes; the windows speak QString. These two
// are the only crossing between them.
// Byte 0x98, which Windows-1251 leaves undefined, reads as U+0098 and goes
// back to 0x98, so every byte survives the crossing and back.
QString FromCp1251(std::string_view bytes);
// A character that Windows-1251 cannot hold becomes '?'; the first such
// character is handed back in *unencodable (left empty when there is none),
// so callers can tell the user instead of losing it silently.
std::string ToCp1251(const QString& text, QString* unencodable = nullptr);

// The program table's texts are UTF-8, the alphabet's characters among them.
QString FromUtf8(std::string_view bytes);
// What a tape cell holding a symbol's code shows in the machine's alphabet; a
// byte that is no symbol's (a file may bring one) as Windows-1251.
QString TapeCellText(std::string_view bytes, const TapeAlphabet& alphabet);
// The code of a typed symbol of the machine's alphabet: ' ' for a space,
// '\0' for a character that is none.
char TypedSymbolCode(const QString& text, const TapeAlphabet& alphabet);

// A typed character as a message quotes it: a key that types a control
// character by the key's name ("Enter", "Backspace", "Esc"), any other
// control character by its code, everything else as it stands.
QString ShownCharacter(const QString& character);
