#pragma once
// The console's picture as the backends show it and the tests read it: one buffer of palette
// indices, the 16 colours they stand for, and the typing cursor drawn over it.

#include <array>
#include <cstdint>

#include "console/grid.h"

namespace console {

// Palette indices 0 to 15, row after row: the one truth of the screen.
using Frame = std::array<std::uint8_t, kWidth * kHeight>;
// The standard 16 VGA colours as 0xRRGGBB, by palette index.
inline constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Where a text cursor stands while a line is being typed; none when row is 0.
struct CursorMark {
    int row = 0;
    int column = 0;
    int colour = 0;
};

}  // namespace console
