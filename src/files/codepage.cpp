/*
 * Converts between Windows-1252 bytes and UTF-8 strings. Decoding maps each byte to one code
 * point: bytes 0x80 to 0x9F go through kHighControls, and every other byte is its own code point.
 * Encoding walks the UTF-8 text one code point at a time with NextCodePoint, maps each back to one
 * byte with ByteFor, and stops at the first code point that has no byte. InvalidUtf8Offset uses
 * the same decoder to find the first bad sequence.
 */
#include "files/codepage.h"

#include <cstdint>
#include <cstdio>

namespace kel {

namespace {

// Code points of the bytes 0x80 to 0x9F; the undefined bytes map to themselves.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes at most are enough, because every code point passed in comes from a single byte or
// from kHighControls, all below 0x10000. For 0xE9, 0xC0|(0xE9>>6) gives 0xC3 and 0x80|(0xE9&0x3F)
// gives 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The single byte for a code point, or -1.
int ByteFor(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    // Code points with no direct byte are looked up in the 32-entry table, and the index is added
    // to 0x80. Anything not found, such as a code point from 0x100 up that is absent from the
    // table, yields -1.
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == cp) return 0x80 + i;
    }
    return -1;
}

// Decodes one UTF-8 sequence at `pos`; false for malformed, overlong or surrogate sequences.
bool NextCodePoint(std::string_view s, std::size_t& pos, char32_t& cp) {
    // The caller must keep pos below s.size(). On any failure pos is left unchanged, which lets
    // InvalidUtf8Offset report where the bad sequence starts.
    const auto b0 = static_cast<unsigned char>(s[pos]);
    int extra = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
        cp = b0;
        ++pos;
        return true;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return false;
    }
    // Every continuation byte must lie inside the string, so a sequence cut off by the end fails.
    if (pos + extra >= s.size()) return false;
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (b & 0x3F);
    }
    // min rejects overlong forms: C0 80 decodes to 0, which is below 0x80, so it fails.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    pos += extra + 1;
    return true;
}

}  // namespace

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else if (b < 0xA0) {
            AppendUtf8(out, kHighControls[b - 0x80]);
        } else {
            AppendUtf8(out, b);
        }
    }
    return out;
}

bool Utf8ToWindows1252(std::string_view utf8, std::string& out, std::string* error) {
    std::string result;
    result.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = 0;
        const std::size_t at = pos;
        if (!NextCodePoint(utf8, pos, cp)) {
            if (error) {
                *error = "The text \"" + std::string(utf8.substr(0, at)) +
                         "...\" is not valid UTF-8 and cannot be saved.";
            }
            return false;
        }
        const int b = ByteFor(cp);
        if (b < 0) {
            if (error) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
                *error = "The text \"" + std::string(utf8) + "\" holds the character " +
                         std::string(utf8.substr(at, pos - at)) + " (" + code +
                         "), which cannot be stored in the Windows-1252 character set of this file.";
            }
            return false;
        }
        result += static_cast<char>(b);
    }
    out = std::move(result);
    return true;
}

std::size_t InvalidUtf8Offset(std::string_view text) {
    std::size_t pos = 0;
    char32_t cp = 0;
    while (pos < text.size()) {
        if (!NextCodePoint(text, pos, cp)) return pos;
    }
    return std::string_view::npos;
}

}  // namespace kel
