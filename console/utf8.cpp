// UTF-8 decoding, and the encoding of the characters shown.

#include "console/utf8.h"

namespace console {

long nextCodePoint(const std::string& text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) return lead;
    // C0 and C1 could only start overlong forms; F5 and above only what lies past U+10FFFF.
    const int extra = lead >= 0xC2 && lead <= 0xDF   ? 1
                      : lead >= 0xE0 && lead <= 0xEF ? 2
                      : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                     : 0;
    if (extra == 0) return -1;
    long point = lead & (0x3F >> extra);
    for (int left = extra; left > 0; --left) {
        if (at >= text.size()) return -1;
        const auto next = static_cast<unsigned char>(text[at]);
        if ((next & 0xC0) != 0x80) return -1;
        point = (point << 6) | (next & 0x3F);
        ++at;
    }
    constexpr long kLeast[4] = {0, 0x80, 0x800, 0x10000};
    if (point < kLeast[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return -1;
    return point;
}

std::string utf8Of(char32_t point) {
    if (point < 0x80) return std::string(1, static_cast<char>(point));
    if (point < 0x800) {
        return {static_cast<char>(0xC0 | point >> 6), static_cast<char>(0x80 | (point & 0x3F))};
    }
    return {static_cast<char>(0xE0 | point >> 12), static_cast<char>(0x80 | (point >> 6 & 0x3F)),
            static_cast<char>(0x80 | (point & 0x3F))};
}

}  // namespace console
