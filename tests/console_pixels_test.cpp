// The palette indices as a screen's pixels: the byte-shuffling converter gives what the
// plain one gives, at every scale and for rows of every length round its 16-pixel steps.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/private/pixels.h"

namespace {

TEST(Pixels, ShufflesConvertAsThePlainLoopAtEveryScaleAndRowLength) {
    // Four different bytes in every colour, so that a byte taken from the wrong table shows.
    std::array<std::uint32_t, 16> colours;
    for (std::uint32_t index = 0; index < 16; ++index)
        colours[index] = 0x01020304u * (index + 1) ^ 0x80C0E0F0u;
    const console::PixelPalette palette = console::pixelPalette(colours);
    constexpr std::uint32_t kUntouched = 0xDEADBEEF;
    for (int scale = 1; scale <= 5; ++scale) {
        for (int count = 0; count < 48; ++count) {
            // High bits set on some indices: only the low four count.
            std::vector<std::uint8_t> indices;
            for (int x = 0; x < count; ++x)
                indices.push_back(static_cast<std::uint8_t>(x * 7 + (x % 3) * 0x50 + scale));
            // One pixel past the row's end shows a write beyond it.
            std::vector<std::uint32_t> plain(count * scale + 1, kUntouched);
            std::vector<std::uint32_t> fast(count * scale + 1, kUntouched);
            console::convertRowPlain(indices.data(), count, scale, palette, plain.data());
            console::convertRow(indices.data(), count, scale, palette, fast.data());
            for (int at = 0; at < count * scale; ++at)
                ASSERT_EQ(plain[at], colours[indices[at / scale] & 15])
                    << "scale " << scale << ", " << count << " pixels, pixel " << at;
            EXPECT_EQ(plain.back(), kUntouched) << "scale " << scale << ", " << count << " pixels";
            EXPECT_EQ(fast, plain) << "scale " << scale << ", " << count << " pixels";
        }
    }
}

}  // namespace
