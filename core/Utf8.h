#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// One character of a UTF-8 text, as every reader of outside text decodes it:
// a well-formed character (no overlong form, no surrogate, nothing above
// U+10FFFF) takes its bytes; anything else costs one byte, so what follows a
// broken sequence (a line break, say) is read on its own.
struct Utf8Char {
    size_t Length = 1;
    std::optional<char32_t> Code;  // nothing when the bytes are no character
};

// The character that begins at text[at]; at must be inside the text.
constexpr Utf8Char Utf8At(std::string_view text, size_t at)
{
    const auto byte = [&](size_t i) { return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u; };
    const unsigned lead = byte(0);
    if (lead < 0x80)
        return {1, static_cast<char32_t>(lead)};
    size_t length = 0;
    char32_t code = 0;
    unsigned low = 0x80, high = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {};
    }
    if (byte(1) < low || byte(1) > high)
        return {};
    for (size_t i = 1; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return {};
        code = (code << 6) | (byte(i) & 0x3F);
    }
    return {length, code};
}

// The code point of a text that is exactly one character, else nothing.
constexpr std::optional<char32_t> CodePointOf(std::string_view character)
{
    if (character.empty())
        return std::nullopt;
    const Utf8Char c = Utf8At(character, 0);
    return c.Code && c.Length == character.size() ? c.Code : std::nullopt;
}

// How many bytes the sequence at text[at] takes as its lead and continuation
// bytes shape it, well-formed or not: an overlong form or a surrogate takes
// its whole sequence, a stray byte or a sequence cut short one byte. The
// machine file's texts have always lost a malformed sequence whole.
constexpr size_t Utf8ShapeLength(std::string_view text, size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
    if (at + length > text.size())
        return 1;
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
            return 1;
    return length;
}
