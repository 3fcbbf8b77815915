// PNG files through libpng's simplified interface: 8-bit palette on the way out, any PNG
// turned to RGB and matched against the palette on the way in.

#include "console/png.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>

#include "console/private/pixels.h"

namespace console {

// Turns palette indices into PNG files and back. The two image builders copy a frame into an
// IndexedImage, with or without the cursor's bar, and either result can go to writePng or
// saveScreenshot. Those two differ in how they open the file, replacing an old one or insisting on
// a new name, and share writePngTo for the encoding. readPng goes the other way and accepts exact
// palette colours only. Failures come back as false, an empty name or nullopt.
IndexedImage imageOf(const Frame& frame) {
    return {kWidth, kHeight, std::vector<std::uint8_t>(frame.begin(), frame.end())};
}

namespace {

// Leaves the file open: the callers close it and count a failed fclose as a failed write, since
// buffered bytes may only reach the disk then.
bool writePngTo(std::FILE* file, const IndexedImage& image, int transparent) {
    std::array<png_byte, 4 * 16> colours{};
    for (std::size_t index = 0; index < kPalette.size(); ++index) {
        colours[4 * index] = static_cast<png_byte>(kPalette[index] >> 16);
        colours[4 * index + 1] = static_cast<png_byte>(kPalette[index] >> 8);
        colours[4 * index + 2] = static_cast<png_byte>(kPalette[index]);
        // With -1 no index matches, so all 16 entries stay opaque.
        colours[4 * index + 3] = static_cast<int>(index) == transparent ? 0 : 255;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA_COLORMAP;
    png.colormap_entries = static_cast<png_uint_32>(kPalette.size());
    const int ok =
        png_image_write_to_stdio(&png, file, 0, image.pixels.data(), image.width, colours.data());
    png_image_free(&png);
    return ok != 0;
}

}  // namespace

bool writePng(const std::string& path, const IndexedImage& image, int transparent) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = writePngTo(file, image, transparent);
    // fclose stands first so that the file is closed even when the encoding failed.
    return std::fclose(file) == 0 && written;
}

IndexedImage imageShown(const Frame& frame, const CursorMark& cursor) {
    IndexedImage image{kWidth, kHeight, std::vector<std::uint8_t>(frame.size())};
    // shownRow may return a pointer into this buffer, so each row is copied out before the next
    // call reuses it.
    PixelRow withBar;
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(shownRow(frame, cursor, y, withBar), kWidth, image.pixels.begin() + y * kWidth);
    return image;
}

std::string saveScreenshot(const IndexedImage& image, std::time_t when) {
    std::tm local{};
    char stamp[32];
    if (localtime_r(&when, &local) == nullptr ||
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local) == 0) {
        return "";
    }
    for (int copy = 1;; ++copy) {
        const std::string name = std::string("hangman-") + stamp +
                                 (copy == 1 ? "" : '-' + std::to_string(copy)) + ".png";
        // Created here or not at all: a name that exists, even as a link, is never written.
        const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0) {
            // Only a taken name is worth another number; any other error would come back for each
            // name and the loop would never end.
            if (errno == EEXIST) continue;
            return "";
        }
        // Once this succeeds the stream owns the descriptor, and fclose closes both.
        std::FILE* file = ::fdopen(descriptor, "wb");
        if (file == nullptr) {
            ::close(descriptor);
            ::unlink(name.c_str());
            return "";
        }
        const bool written = writePngTo(file, image, -1);
        if (std::fclose(file) == 0 && written) return name;
        ::unlink(name.c_str());
        return "";
    }
}

std::optional<IndexedImage> readPng(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return std::nullopt;
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(png));
    // With no background given, libpng blends transparent pixels onto what the buffer holds, here
    // zeros, so they read as black.
    if (png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr) == 0) {
        png_image_free(&png);
        return std::nullopt;
    }
    IndexedImage image{static_cast<int>(png.width), static_cast<int>(png.height), {}};
    image.pixels.reserve(rgb.size() / 3);
    for (std::size_t at = 0; at < rgb.size(); at += 3) {
        // Bytes AA 55 00 pack to 0xAA5500, which is found at index 6.
        const std::uint32_t colour = (rgb[at] << 16) | (rgb[at + 1] << 8) | rgb[at + 2];
        const auto found = std::find(kPalette.begin(), kPalette.end(), colour);
        if (found == kPalette.end()) return std::nullopt;
        image.pixels.push_back(static_cast<std::uint8_t>(found - kPalette.begin()));
    }
    return image;
}

}  // namespace console
