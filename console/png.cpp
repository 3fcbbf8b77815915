// PNG files through libpng's simplified interface: 8-bit palette on the way out, any PNG
// turned to RGB and matched against the palette on the way in.

#include "console/png.h"

#include <png.h>

#include <algorithm>
#include <array>

namespace console {

IndexedImage imageOf(const Frame& frame) {
    return {kWidth, kHeight, std::vector<std::uint8_t>(frame.begin(), frame.end())};
}

bool writePng(const std::string& path, const IndexedImage& image, int transparent) {
    std::array<png_byte, 4 * 16> colours{};
    for (std::size_t index = 0; index < kPalette.size(); ++index) {
        colours[4 * index] = static_cast<png_byte>(kPalette[index] >> 16);
        colours[4 * index + 1] = static_cast<png_byte>(kPalette[index] >> 8);
        colours[4 * index + 2] = static_cast<png_byte>(kPalette[index]);
        colours[4 * index + 3] = static_cast<int>(index) == transparent ? 0 : 255;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA_COLORMAP;
    png.colormap_entries = static_cast<png_uint_32>(kPalette.size());
    const int ok = png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), image.width,
                                           colours.data());
    png_image_free(&png);
    return ok != 0;
}

std::optional<IndexedImage> readPng(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return std::nullopt;
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr) == 0) {
        png_image_free(&png);
        return std::nullopt;
    }
    IndexedImage image{static_cast<int>(png.width), static_cast<int>(png.height), {}};
    image.pixels.reserve(rgb.size() / 3);
    for (std::size_t at = 0; at < rgb.size(); at += 3) {
        const std::uint32_t colour = (rgb[at] << 16) | (rgb[at + 1] << 8) | rgb[at + 2];
        const auto found = std::find(kPalette.begin(), kPalette.end(), colour);
        if (found == kPalette.end()) return std::nullopt;
        image.pixels.push_back(static_cast<std::uint8_t>(found - kPalette.begin()));
    }
    return image;
}

}  // namespace console
