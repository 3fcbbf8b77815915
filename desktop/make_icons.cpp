// Draws the game's icon, the hanged figure under its gallows as the name screen shows it,
// with the game's own routines on the headless console, and writes it at every size of the
// hicolor theme: make_icons DIR NAME writes DIR/NxN/apps/NAME.png. A black tile, as on the
// game's screen, with round corners. Sizes given after NAME are written in place of the
// theme's (the browser's page takes 192 and 512).

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless.h"
#include "console/png.h"
#include "figure/figure.h"

namespace {

// The square of the screen that holds the figure, the beam with its brace and the top of
// the post.
constexpr int kLeft = 21;
constexpr int kTop = 94;
constexpr int kSide = 144;
constexpr int kBackground = 0;
constexpr std::array<int, 6> kSizes = {16, 32, 48, 64, 128, 256};

void drawIcon() {
    setScreenMode();
    drawHangedFigure();
}

// How much of source pixels first to first + 1 lies within [from, to).
double overlap(int first, double from, double to) {
    return std::max(0.0, std::min<double>(first + 1, to) - std::max<double>(first, from));
}

// The square scaled to size x size: each pixel takes the colour of the drawing that covers
// the most of its area, so thin lines still show at 16 pixels, if it covers a quarter of it;
// else the background.
console::IndexedImage scaled(int size) {
    console::IndexedImage icon{size, size, {}};
    const double step = static_cast<double>(kSide) / size;
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            const double x0 = column * step, y0 = row * step;
            std::array<double, 16> cover{};
            for (int y = static_cast<int>(y0); y < y0 + step; ++y) {
                for (int x = static_cast<int>(x0); x < x0 + step; ++x) {
                    cover[headless::pixel(kLeft + x, kTop + y)] +=
                        overlap(x, x0, x0 + step) * overlap(y, y0, y0 + step);
                }
            }
            cover[kBackground] = 0;
            const auto most = std::max_element(cover.begin(), cover.end());
            const bool drawn = *most >= std::min(step, step * step) / 2;
            icon.pixels.push_back(
                static_cast<std::uint8_t>(drawn ? most - cover.begin() : kBackground));
        }
    }
    return icon;
}

// Cuts the corners round, in `outside`, a colour the picture does not use.
void roundCorners(console::IndexedImage& icon, int outside) {
    const double radius = icon.width / 8.0;
    for (int y = 0; y < icon.height; ++y) {
        for (int x = 0; x < icon.width; ++x) {
            const double dx = std::max({0.0, radius - (x + 0.5), x + 0.5 - (icon.width - radius)});
            const double dy = std::max({0.0, radius - (y + 0.5), y + 0.5 - (icon.height - radius)});
            if (dx * dx + dy * dy > radius * radius) icon.pixels[y * icon.width + x] = outside;
        }
    }
}

// The first palette index that no pixel of the square uses.
int unusedColour() {
    std::array<bool, 16> used{};
    for (int y = kTop; y < kTop + kSide; ++y)
        for (int x = kLeft; x < kLeft + kSide; ++x) used[headless::pixel(x, y)] = true;
    return static_cast<int>(std::find(used.begin(), used.end(), false) - used.begin());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR ICON_NAME [SIZE...]\n", argv[0]);
        return 2;
    }
    std::vector<int> sizes(kSizes.begin(), kSizes.end());
    if (argc > 3) sizes.clear();
    for (int at = 3; at < argc; ++at) sizes.push_back(std::atoi(argv[at]));
    headless::start();
    headless::run(drawIcon);
    const int outside = unusedColour();
    for (const int size : sizes) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path dir = std::filesystem::path(argv[1]) / name / "apps";
        std::filesystem::create_directories(dir);
        console::IndexedImage icon = scaled(size);
        roundCorners(icon, outside);
        const std::filesystem::path file = dir / (std::string(argv[2]) + ".png");
        if (!console::writePng(file.string(), icon, outside)) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], file.c_str());
            return 1;
        }
    }
    return 0;
}
