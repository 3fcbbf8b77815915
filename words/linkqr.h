#pragma once
// The QR code of a link (libqrencode), drawn in a terminal with Unicode half blocks or as a
// picture in the game's black and white, each with the light margin of four modules that a
// reader needs around it.

#include <optional>
#include <string>
#include <vector>

#include "console/png.h"

namespace linkqr {

// A QR code's modules.
struct Code {
    int version = 0;         // 1 to 40
    int size = 0;            // modules a side: 17 + 4 * version
    std::vector<bool> dark;  // size * size, row after row
    bool isDark(int row, int column) const { return dark[row * size + column]; }
};
// The code of the text at error correction level M, so that a code seen on a screen across
// a room may lose some of its modules to glare and still be read; nothing when the text is
// longer than such a code holds.
std::optional<Code> encode(const std::string& text);

// The lines of text that draw the code with its margin, two rows of modules a line: the
// light modules as blocks, the dark ones as blanks (the terminal's background).
std::vector<std::string> halfBlocks(const Code& code);
// The code with its margin, `scale` pixels a module: dark modules in colour 0, light ones in
// colour 15.
console::IndexedImage picture(const Code& code, int scale);

}  // namespace linkqr
