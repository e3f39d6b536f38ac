#include "ShownName.h"

#include <cstdint>
#include <cstdio>

namespace {

// Characters that move the cursor or the order of what follows: C1
// controls, the line and paragraph separators and the direction marks.
bool Steers(uint32_t code)
{
    return (code >= 0x80 && code <= 0x9F) || code == 0x200E || code == 0x200F || code == 0x2028 || code == 0x2029 ||
           (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

std::string Hex(const char* format, uint32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned>(value));
    return buffer;
}

}  // namespace

size_t Utf8Length(std::string_view text, size_t at, uint32_t& code)
{
    auto byte = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned lead = byte(at);
    size_t len = 0;
    unsigned low = 0x80, high = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        len = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        len = 3;
        code = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        len = 4;
        code = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (size_t i = 1; i < len; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    return len;
}

std::string ShownName(const std::string& name)
{
    std::string out;
    for (size_t i = 0; i < name.size();) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte < 0x80) {
            switch (byte) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += byte < 0x20 || byte == 0x7F ? Hex("\\x%02X", byte) : std::string(1, name[i]);
            }
            ++i;
            continue;
        }
        uint32_t code = 0;
        const size_t len = Utf8Length(name, i, code);
        if (len == 0) {
            out += Hex("\\x%02X", byte);  // not UTF-8: the byte as it is
            ++i;
        } else {
            out += Steers(code) ? Hex("\\u%04X", code) : name.substr(i, len);
            i += len;
        }
    }
    return out;
}
