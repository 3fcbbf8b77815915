#pragma once
// Inside the console: the 8 x 16 glyphs of the 256 code-page-437 characters.

#include <array>
#include <cstdint>

#include "console/grid.h"

namespace console {

struct Glyph {
    char32_t unicode;                            // the Unicode character that the code stands for
    std::array<std::uint8_t, kCellHeight> rows;  // bit 7 is the leftmost pixel
};

// By code-page-437 code.
extern const std::array<Glyph, 256> kFont;

}  // namespace console
