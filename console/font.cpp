// The code-page-437 glyphs and the mapping between Unicode and code page 437.

#include "console/private/font.h"

#include <cstdio>
#include <map>

#include "console/console.h"
#include "console/private/backend.h"
#include "console/utf8.h"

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

}  // namespace

int cp437FromUnicode(char32_t unicode) {
    if (unicode < 0x80) return static_cast<int>(unicode);
    // The lowest code of each character, then the aliases: looked up, since every large word
    // on the screens goes through here on each drawing.
    static const std::map<char32_t, int> codes = [] {
        std::map<char32_t, int> byUnicode;
        for (int code = 0; code < 256; ++code) byUnicode.emplace(kFont[code].unicode, code);
        for (const Alias& alias : kAliases) byUnicode.emplace(alias.unicode, alias.code);
        return byUnicode;
    }();
    const auto found = codes.find(unicode);
    return found == codes.end() ? -1 : found->second;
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

std::string utf8FromCp437(const std::string& bytes) {
    std::string utf8;
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        utf8 += console::utf8Of(code < 0x80 ? code : console::kFont[code].unicode);
    }
    return utf8;
}
