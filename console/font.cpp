// The code-page-437 glyphs and the mapping between Unicode and code page 437.

#include "console/font.h"

#include <cstdio>

#include "console/backend.h"
#include "console/console.h"

namespace console {

const std::array<Glyph, 256> kFont = {{
#include "console/font.inc"
}};

namespace {

// Characters that look like a code-page-437 one and may be typed in its place.
struct Alias {
    char32_t unicode;
    int code;
};
constexpr Alias kAliases[] = {{U'\u03B2', 225}, {U'\u03BC', 230}, {U'\u2126', 234}};

// Decodes the UTF-8 sequence at text[i], moving i past it; -1 for a malformed one.
long nextCodePoint(const std::string& text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || lead > 0xF4) return -1;
    long point = lead & (0x3F >> extra);
    for (; extra > 0; --extra) {
        if (i >= text.size()) return -1;
        const auto next = static_cast<unsigned char>(text[i++]);
        if ((next & 0xC0) != 0x80) return -1;
        point = (point << 6) | (next & 0x3F);
    }
    return point;
}

}  // namespace

int cp437FromUnicode(char32_t unicode) {
    if (unicode < 0x80) return static_cast<int>(unicode);
    for (int code = 0; code < 256; ++code) {
        if (kFont[code].unicode == unicode) return code;
    }
    for (const Alias& alias : kAliases) {
        if (alias.unicode == unicode) return alias.code;
    }
    return -1;
}

}  // namespace console

std::string cp437(const std::string& utf8) {
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size();) {
        const long point = console::nextCodePoint(utf8, i);
        const int code = point < 0 ? -1 : console::cp437FromUnicode(static_cast<char32_t>(point));
        if (code < 0) {
            char where[32];
            std::snprintf(where, sizeof where, "cp437(U+%04lX)", point < 0 ? 0xFFFDL : point);
            fatalError("Illegal function call", where);
        }
        bytes += static_cast<char>(code);
    }
    return bytes;
}
