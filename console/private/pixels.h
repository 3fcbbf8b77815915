#pragma once
// Inside the console: the picture's palette indices as a screen's 32-bit pixels, scaled by a
// whole factor, and the typing cursor's bar laid over a row, for every backend that shows the
// picture (the window, the page) and for the screenshots. Knows no platform.

#include <array>
#include <cstdint>

#include "console/private/backend.h"

namespace console {

// The 16 colours as a screen's 32-bit pixels hold them, by palette index, and each byte of
// those pixels in memory order (`bytes[byte][index]`), for the converter that shuffles bytes.
struct PixelPalette {
    std::array<std::uint32_t, 16> colours{};
    std::array<std::array<std::uint8_t, 16>, 4> bytes{};
};
PixelPalette pixelPalette(const std::array<std::uint32_t, 16>& colours);

// One row of `count` palette indices (only their low four bits count) as `scale` pixels
// each, written to `out`: by byte shuffles of SSSE3 where the processor has them (scales 1
// and 2), else a pixel at a time.
void convertRow(const std::uint8_t* indices, int count, int scale, const PixelPalette& palette,
                std::uint32_t* out);
// The same a pixel at a time: what the shuffles must match.
void convertRowPlain(const std::uint8_t* indices, int count, int scale, const PixelPalette& palette,
                     std::uint32_t* out);

// A row of the picture's palette indices.
using PixelRow = std::array<std::uint8_t, kWidth>;
// Row `y` of the picture as shown, the typing cursor's bar over it: the frame's own row, or,
// on the rows the bar crosses, a copy of it in `withBar` with the bar laid over.
const std::uint8_t* shownRow(const Frame& frame, const CursorMark& cursor, int y,
                             PixelRow& withBar);

}  // namespace console
