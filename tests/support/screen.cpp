// What the headless console shows and played.

#include "tests/support/screen.h"

#include <algorithm>
#include <vector>

#include "console/console.h"
#include "console/headless/headless.h"

namespace support {

int tonesAt(int hz) {
    // Kept in one list because both ends of the count below must belong to the same container.
    const std::vector<headless::Sound> sounds = headless::sounds();
    return static_cast<int>(std::count_if(
        sounds.begin(), sounds.end(), [hz](const auto& sound) { return sound.frequencyHz == hz; }));
}

// The X stays on the screen afterwards. The search goes from the top row down and from left to
// right, so the screen must hold no earlier X for the answer to be the cursor's place.
std::pair<int, int> cursorPlace() {
    printText("X", PrintEnd::Stay);
    for (int row = 1; row <= console::kRows; ++row) {
        const std::size_t at = headless::rowText(row).find('X');
        if (at != std::string::npos) return {row, static_cast<int>(at) + 1};
    }
    return {0, 0};
}

void expectText(int row, int column, const std::string& text, int colour, const std::string& what) {
    // Columns count from 1 and string positions from 0, hence column - 1.
    EXPECT_EQ(headless::rowText(row).substr(column - 1, text.size()), text) << what;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A blank has no lit pixels that could show a colour.
        if (text[i] == ' ') continue;
        EXPECT_EQ(headless::cellColor(row, column + static_cast<int>(i)), colour)
            << what << " at column " << column + i;
    }
}

bool blank(int row, int first, int last) {
    // Both ends are included: first 3 and last 5 compare three characters, starting at position 2.
    return headless::rowText(row).substr(first - 1, last - first + 1) ==
           std::string(last - first + 1, ' ');
}

::testing::AssertionResult screenIsBlank() {
    for (int row = 1; row <= console::kRows; ++row) {
        if (!blank(row)) {
            return ::testing::AssertionFailure()
                   << "row " << row << " shows \"" << headless::rowText(row) << "\"";
        }
    }
    return ::testing::AssertionSuccess();
}

// Each row is searched by itself, so a text that runs on into the next row is not found.
bool onScreen(const std::string& text) {
    for (int row = 1; row <= console::kRows; ++row) {
        if (headless::rowText(row).find(text) != std::string::npos) return true;
    }
    return false;
}

console::IndexedImage screenImage() {
    console::IndexedImage image{console::kWidth, console::kHeight, {}};
    image.pixels.reserve(console::kWidth * console::kHeight);
    // Row after row from the top left, so pixel (x, y) lands at y * width + x, the index the
    // golden comparison uses.
    for (int y = 0; y < console::kHeight; ++y) {
        for (int x = 0; x < console::kWidth; ++x) image.pixels.push_back(headless::pixel(x, y));
    }
    return image;
}

}  // namespace support
