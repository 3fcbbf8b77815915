#pragma once
// Pictures of the console as PNG files: the screenshots of the window, the goldens of the
// tests and the icons. Palette indices in, palette indices out, in the 16 colours.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "console/picture.h"

namespace console {

// A picture of palette indices 0 to 15, row after row.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

IndexedImage imageOf(const Frame& frame);
// Writes the image as an 8-bit palette PNG of the 16 colours, `transparent` (a palette index,
// or -1 for none) see-through. False when the file could not be written.
bool writePng(const std::string& path, const IndexedImage& image, int transparent = -1);
// The picture as the window shows it: the frame with the typing cursor's bar over it.
IndexedImage imageShown(const Frame& frame, const CursorMark& cursor);
// Saves the image in the working directory as hangman-YYYYMMDD-HHMMSS.png, named by the local
// time `when`; a name already taken gets -2, -3 and so on before .png, so no file is ever
// overwritten. Returns the name, or "" when no file could be written.
std::string saveScreenshot(const IndexedImage& image, std::time_t when);
// Reads a PNG whose every pixel is one of the 16 colours; nothing when it cannot be read or
// holds another colour.
std::optional<IndexedImage> readPng(const std::string& path);

}  // namespace console
