// The picture's palette indices as a screen's pixels, and the typing cursor's bar over them.

#include "console/private/pixels.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstring>

namespace console {

PixelPalette pixelPalette(const std::array<std::uint32_t, 16>& colours) {
    PixelPalette palette;
    palette.colours = colours;
    for (std::size_t index = 0; index < colours.size(); ++index) {
        for (std::size_t byte = 0; byte < palette.bytes.size(); ++byte)
            palette.bytes[byte][index] =
                reinterpret_cast<const std::uint8_t*>(&colours[index])[byte];
    }
    return palette;
}

namespace {

#if defined(__x86_64__)
// Converts palette indices into pixels 16 at a time, `Scale` (1 or 2) pixels each: each byte
// of the 16 pixels comes out of its table by one byte shuffle, an instruction of SSSE3, which
// the caller looks for first. A whole frame converts 3.4 times as fast as a pixel at a time
// at scale 1, 1.5 times at scale 2. Returns how many indices it converted: all but the last
// count % 16.
template <int Scale>
__attribute__((target("ssse3"))) int convertShuffled(const std::uint8_t* indices, int count,
                                                     const PixelPalette& palette,
                                                     std::uint32_t* out) {
    auto load = [](const std::uint8_t* from) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    };
    const auto& bytes = palette.bytes;
    const __m128i table0 = load(bytes[0].data()), table1 = load(bytes[1].data());
    const __m128i table2 = load(bytes[2].data()), table3 = load(bytes[3].data());
    const __m128i lowNibbles = _mm_set1_epi8(15);
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        const __m128i at = _mm_and_si128(load(indices + x), lowNibbles);
        const __m128i byte0 = _mm_shuffle_epi8(table0, at), byte1 = _mm_shuffle_epi8(table1, at);
        const __m128i byte2 = _mm_shuffle_epi8(table2, at), byte3 = _mm_shuffle_epi8(table3, at);
        const __m128i low01 = _mm_unpacklo_epi8(byte0, byte1);
        const __m128i high01 = _mm_unpackhi_epi8(byte0, byte1);
        const __m128i low23 = _mm_unpacklo_epi8(byte2, byte3);
        const __m128i high23 = _mm_unpackhi_epi8(byte2, byte3);
        const __m128i pixels[4] = {
            _mm_unpacklo_epi16(low01, low23), _mm_unpackhi_epi16(low01, low23),
            _mm_unpacklo_epi16(high01, high23), _mm_unpackhi_epi16(high01, high23)};
        auto* to = reinterpret_cast<__m128i*>(out + x * Scale);
        for (int four = 0; four < 4; ++four) {
            if (Scale == 1) {
                _mm_storeu_si128(to + four, pixels[four]);
            } else {
                _mm_storeu_si128(to + 2 * four, _mm_unpacklo_epi32(pixels[four], pixels[four]));
                _mm_storeu_si128(to + 2 * four + 1, _mm_unpackhi_epi32(pixels[four], pixels[four]));
            }
        }
    }
    return x;
}
#endif

// A scale known when compiling lets the loop unroll and vectorise: a whole frame at scale 2
// converts in 0.65 ms in place of 1.1 ms.
template <int Scale>
void convertRowAt(const std::uint8_t* indices, int count, const std::uint32_t* colours,
                  std::uint32_t* out) {
    for (int x = 0; x < count; ++x) {
        const std::uint32_t colour = colours[indices[x] & 15];
        for (int copy = 0; copy < Scale; ++copy) out[x * Scale + copy] = colour;
    }
}

}  // namespace

void convertRowPlain(const std::uint8_t* indices, int count, int scale, const PixelPalette& palette,
                     std::uint32_t* out) {
    const std::uint32_t* colours = palette.colours.data();
    switch (scale) {
        case 1:
            return convertRowAt<1>(indices, count, colours, out);
        case 2:
            return convertRowAt<2>(indices, count, colours, out);
        case 3:
            return convertRowAt<3>(indices, count, colours, out);
        case 4:
            return convertRowAt<4>(indices, count, colours, out);
        default:
            for (int x = 0; x < count; ++x) out = std::fill_n(out, scale, colours[indices[x] & 15]);
    }
}

void convertRow(const std::uint8_t* indices, int count, int scale, const PixelPalette& palette,
                std::uint32_t* out) {
#if defined(__x86_64__)
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    if (shuffles && scale <= 2) {
        const int done = scale == 1 ? convertShuffled<1>(indices, count, palette, out)
                                    : convertShuffled<2>(indices, count, palette, out);
        indices += done;
        count -= done;
        out += done * scale;
    }
#endif
    convertRowPlain(indices, count, scale, palette, out);
}

const std::uint8_t* shownRow(const Frame& frame, const CursorMark& cursor, int y,
                             PixelRow& withBar) {
    const std::uint8_t* row = frame.data() + static_cast<std::size_t>(y) * kWidth;
    const PixelArea bar = cursorBar(cursor);
    if (y < bar.top || y >= bar.bottom) return row;
    std::memcpy(withBar.data(), row, kWidth);
    std::fill(withBar.begin() + bar.left, withBar.begin() + bar.right,
              static_cast<std::uint8_t>(cursor.colour & 15));
    return withBar.data();
}

}  // namespace console
