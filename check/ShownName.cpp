#include "ShownName.h"

#include "Utf8.h"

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
        const Utf8Char c = Utf8At(name, i);
        if (!c.Code)
            out += Hex("\\x%02X", byte);  // not UTF-8: the byte as it is
        else
            out += Steers(*c.Code) ? Hex("\\u%04X", *c.Code) : name.substr(i, c.Length);
        i += c.Length;
    }
    return out;
}
