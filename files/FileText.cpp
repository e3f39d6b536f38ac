/*
 * Converts text between Windows-1251 and UTF-8, repairs malformed UTF-8 and turns CR LF into LF.
 * Pure ASCII is the same in both encodings and is copied without iconv. Other text goes character
 * by character, so one that cannot be converted costs a single '?' and the rest survives.
 */
#include "FileText.h"

#include "Utf8.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>
#include <utility>

namespace {

// One converter per direction and thread: iconv_t keeps shift state.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert between Windows-1251 and UTF-8");
    }
    ~Converter() { iconv_close(cd_); }
    // The descriptor is closed once, by its one owner; a copy would close it again.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // One character; false when the target cannot hold it. A count of
    // irreversible conversions is such a character too: musl's iconv (the
    // WebAssembly build's) writes '*' for it and counts it, where glibc fails.
    bool Convert(std::string_view in, std::string& out)
    {
        // Returns the descriptor to its initial state, so a failed conversion leaves nothing
        // behind for the next character.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char buffer[16];
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
        // An error comes back as the largest size_t, so this one test covers errors and counted
        // substitutions. Nothing is appended to out on failure, and the caller picks the
        // replacement.
        if (rc != 0 || srcLeft != 0)
            return false;
        out.append(buffer, static_cast<size_t>(dst - buffer));
        return true;
    }

private:
    iconv_t cd_;
};

bool IsAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view bytes)
{
    if (IsAscii(bytes))
        return std::string(bytes);
    // The upper half once per thread: a text of megabytes is no megabyte of iconv calls.
    thread_local const std::array<std::string, 128> upper = [] {
        Converter convert("UTF-8", "CP1251");
        std::array<std::string, 128> table;
        for (size_t i = 0; i < table.size(); ++i) {
            const char c = static_cast<char>(0x80 + i);
            // Windows-1251 assigns no character to 0x98. It is mapped to U+0098 here and back in
            // Utf8ToCp1251, so the byte survives a round trip.
            if (c == '\x98')
                table[i] = "\xC2\x98";
            else if (!convert.Convert(std::string_view(&c, 1), table[i]))
                table[i] = "?";
        }
        return table;
    }();
    std::string out;
    // Cyrillic letters take two bytes in UTF-8; signs that take three may still make the string
    // grow.
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80)
            out += c;
        else
            out += upper[u - 0x80];
    }
    return out;
}

std::string WellFormedUtf8(std::string_view bytes)
{
    if (IsAscii(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        const Utf8Char c = Utf8At(bytes, at);
        if (c.Code) {
            out.append(bytes.substr(at, c.Length));
            at += c.Length;
        } else {
            out += '?';
            // Skips the whole malformed piece, which gives one '?' for it.
            at += Utf8ShapeLength(bytes, at);
        }
    }
    return out;
}

std::string Utf8ToCp1251(std::string_view utf8, std::string* unencodable)
{
    if (unencodable)
        unencodable->clear();
    if (IsAscii(utf8))
        return std::string(utf8);
    thread_local Converter convert("CP1251", "UTF-8");
    std::string out;
    for (size_t at = 0; at < utf8.size();) {
        const Utf8Char c = Utf8At(utf8, at);
        const std::string_view one = utf8.substr(at, c.Code ? c.Length : Utf8ShapeLength(utf8, at));
        at += one.size();
        if (one.size() == 1 && static_cast<unsigned char>(one[0]) < 0x80)
            out += one[0];
        else if (one == "\xC2\x98")
            out += '\x98';
        else if (!convert.Convert(one, out)) {
            out += '?';
            // Only the first character that cannot be encoded is reported; later ones just become
            // '?'.
            if (unencodable && unencodable->empty())
                *unencodable = one;
        }
    }
    return out;
}

std::string WithLineFeeds(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    return out;
}
