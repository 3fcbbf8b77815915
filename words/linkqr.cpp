// QR codes of links through libqrencode.

#include "words/linkqr.h"

#include <qrencode.h>

#include <cerrno>
#include <new>

namespace linkqr {

namespace {

// In modules. Code holds none of it: halfBlocks and picture add it on every side as they draw.
constexpr int kMargin = 4;

// Whether the module at (row, column) of the code with its margin is dark; outside it all is.
bool darkWithMargin(const Code& code, int row, int column) {
    const int r = row - kMargin;
    const int c = column - kMargin;
    // Coordinates that fall in the margin count as light.
    if (r < 0 || c < 0 || r >= code.size || c >= code.size) return false;
    return code.isDark(r, c);
}

}  // namespace

std::optional<Code> encode(const std::string& text) {
    // Version 0 lets the library choose the smallest version that fits; the final 1 keeps letter
    // case.
    QRcode* qr = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (qr == nullptr) {
        // Only a lack of memory throws; other failures, such as a text too long, give nothing.
        if (errno == ENOMEM) throw std::bad_alloc();
        return std::nullopt;
    }
    Code code{qr->version, qr->width, {}};
    code.dark.reserve(static_cast<std::size_t>(qr->width) * qr->width);
    // The lowest bit of each byte is the module's colour; the higher bits tell its role in the
    // code.
    for (int at = 0; at < qr->width * qr->width; ++at) code.dark.push_back(qr->data[at] & 1);
    QRcode_free(qr);
    return code;
}

std::vector<std::string> halfBlocks(const Code& code) {
    const int side = code.size + 2 * kMargin;
    std::vector<std::string> lines;
    // The side is odd, so the last line has only a top row: version 1 gives 21 + 8 = 29 rows, 15
    // lines.
    for (int row = 0; row < side; row += 2) {
        std::string line;
        for (int column = 0; column < side; ++column) {
            const bool top = !darkWithMargin(code, row, column);
            // Below the margin's last row the terminal's background shows.
            const bool bottom = row + 1 < side && !darkWithMargin(code, row + 1, column);
            line += top && bottom ? "\u2588" : top ? "\u2580" : bottom ? "\u2584" : " ";
        }
        lines.push_back(line);
    }
    return lines;
}

console::IndexedImage picture(const Code& code, int scale) {
    const int side = (code.size + 2 * kMargin) * scale;
    console::IndexedImage image{side, side, std::vector<std::uint8_t>(side * side, 15)};
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Division repeats each module scale times both ways: at scale 3, pixels 0 to 2 are
            // module 0.
            if (darkWithMargin(code, y / scale, x / scale)) image.pixels[y * side + x] = 0;
        }
    }
    return image;
}

}  // namespace linkqr
