// The window's screenshots: the picture as shown, saved under a name of its date and time
// that never overwrites a file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "console/png.h"
#include "console/private/backend.h"
#include "tests/support.h"

namespace {

using Screenshot = support::InScratchDir;

// 24 December 2026, 10:15:30 in the time zone of the test (UTC).
constexpr std::time_t kWhen = 1798107330;

console::IndexedImage stripes() {
    console::IndexedImage image{console::kWidth, console::kHeight, {}};
    for (int i = 0; i < console::kWidth * console::kHeight; ++i)
        image.pixels.push_back(static_cast<std::uint8_t>((i / 7) % 16));
    return image;
}

TEST_F(Screenshot, ShowsTheFrameWithTheTypingCursorsBarOverIt) {
    console::Frame frame{};
    frame.fill(1);
    const console::IndexedImage plain = console::imageShown(frame, {});
    EXPECT_EQ(plain.pixels, console::imageOf(frame).pixels);

    // Row 3, column 5: the cell's two bottom pixel rows, x 32 to 39, y 46 and 47.
    const console::IndexedImage shown = console::imageShown(frame, {3, 5, 14});
    for (int y = 0; y < console::kHeight; ++y) {
        for (int x = 0; x < console::kWidth; ++x) {
            const bool bar = x >= 32 && x < 40 && (y == 46 || y == 47);
            ASSERT_EQ(shown.pixels[y * console::kWidth + x], bar ? 14 : 1) << x << ", " << y;
        }
    }
}

TEST_F(Screenshot, IsNamedByDateAndTimeAndNeverOverwritesAFile) {
    setenv("TZ", "UTC", 1);
    tzset();
    const console::IndexedImage image = stripes();
    EXPECT_EQ(console::saveScreenshot(image, kWhen), "hangman-20261224-101530.png");
    const std::string first = support::readFile("hangman-20261224-101530.png");
    EXPECT_EQ(console::saveScreenshot(image, kWhen), "hangman-20261224-101530-2.png");
    // A name taken by a link is passed over: the file it points to stays as it is.
    support::writeFile("kept.txt", "mine");
    std::filesystem::create_symlink("kept.txt", "hangman-20261224-101530-3.png");
    EXPECT_EQ(console::saveScreenshot(image, kWhen), "hangman-20261224-101530-4.png");
    EXPECT_EQ(support::readFile("kept.txt"), "mine");
    EXPECT_EQ(support::readFile("hangman-20261224-101530.png"), first);

    const auto read = console::readPng("hangman-20261224-101530-4.png");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->width, console::kWidth);
    EXPECT_EQ(read->height, console::kHeight);
    EXPECT_EQ(read->pixels, image.pixels);
    unsetenv("TZ");
    tzset();
}

}  // namespace
