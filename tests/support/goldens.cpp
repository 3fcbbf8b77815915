// Golden pictures: compared, described where they differ, and refreshed on request.
#include "tests/support/goldens.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>

#include "console/grid.h"
#include "console/png.h"
#include "tests/support/screen.h"

namespace support {

namespace {

constexpr int kDiffMark = 12;    // light red: a pixel that differs
constexpr int kDiffContext = 8;  // dark grey: a lit pixel of the golden that matches
constexpr int kMostListed = 5;   // differing pixels named one by one

bool updatingGoldens() {
    const char* flag = std::getenv("HANGMAN_UPDATE_GOLDENS");
    return flag != nullptr && std::strcmp(flag, "1") == 0;
}

// What differs between the golden and the screen, in words, pixel places and a map of the
// text cells (rows that hold a difference only, # for a cell with one).
std::string describeDifference(const console::IndexedImage& golden,
                               const console::IndexedImage& actual, console::IndexedImage& diff) {
    diff = golden;
    int count = 0;
    int left = actual.width, top = actual.height, right = -1, bottom = -1;
    std::vector<bool> cells(console::kRows * console::kColumns, false);
    std::ostringstream listed;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * actual.width + x;
            const int want = golden.pixels[at];
            const int got = actual.pixels[at];
            diff.pixels[at] = want == got ? (want == 0 ? 0 : kDiffContext) : kDiffMark;
            if (want == got) continue;
            if (count < kMostListed) {
                listed << "\n  (" << x << ", " << y << ") is " << got << ", golden " << want;
            }
            ++count;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
            cells[(y / console::kCellHeight) * console::kColumns + x / console::kCellWidth] = true;
        }
    }
    std::ostringstream text;
    text << count << " pixels differ, within x " << left << " to " << right << ", y " << top
         << " to " << bottom << ":" << listed.str() << (count > kMostListed ? "\n  ..." : "")
         << "\ntext cells that differ (#), by row (the ruler marks columns 10, 20, ...):\n     ";
    for (int column = 1; column <= console::kColumns; ++column) {
        text << (column % 10 == 0 ? static_cast<char>('0' + column / 10) : ' ');
    }
    for (int row = 1; row <= console::kRows; ++row) {
        const auto first = cells.begin() + (row - 1) * console::kColumns;
        if (std::find(first, first + console::kColumns, true) == first + console::kColumns) {
            continue;
        }
        std::string line;
        for (auto cell = first; cell != first + console::kColumns; ++cell) {
            line += *cell ? '#' : '.';
        }
        text << "\n  " << (row < 10 ? " " : "") << row << " " << line;
    }
    return text.str();
}

}  // namespace

::testing::AssertionResult screenMatchesGolden(const std::string& name) {
    const std::string golden = std::string(HANGMAN_GOLDEN_DIR) + "/" + name + ".png";
    const std::filesystem::path diffs = HANGMAN_GOLDEN_DIFF_DIR;
    const std::filesystem::path actualPath = diffs / (name + ".actual.png");
    const std::filesystem::path diffPath = diffs / (name + ".diff.png");
    const console::IndexedImage actual = screenImage();
    const std::optional<console::IndexedImage> expected = console::readPng(golden);
    const bool sameSize =
        expected && expected->width == actual.width && expected->height == actual.height;
    if (sameSize && expected->pixels == actual.pixels) {
        std::error_code ignored;  // pictures of an earlier failure, now stale
        std::filesystem::remove(actualPath, ignored);
        std::filesystem::remove(diffPath, ignored);
        return ::testing::AssertionSuccess();
    }
    if (updatingGoldens()) {
        std::filesystem::create_directories(HANGMAN_GOLDEN_DIR);
        if (!console::writePng(golden, actual)) {
            return ::testing::AssertionFailure() << "could not write " << golden;
        }
        std::printf("wrote %s\n", golden.c_str());
        return ::testing::AssertionSuccess();
    }

    std::filesystem::create_directories(diffs);
    console::writePng(actualPath.string(), actual);
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "the screen differs from " << golden << "\n";
    if (!std::filesystem::exists(golden)) {
        failure << "which does not exist yet";
    } else if (!expected) {
        failure << "which cannot be read as a picture in the 16 colours";
    } else if (!sameSize) {
        failure << "which is " << expected->width << " x " << expected->height;
    } else {
        console::IndexedImage diff;
        failure << describeDifference(*expected, actual, diff);
        console::writePng(diffPath.string(), diff);
        failure << "\nmarked in " << diffPath.string();
    }
    return failure << "\nthe screen is in " << actualPath.string()
                   << "\n(a change on purpose: refresh with HANGMAN_UPDATE_GOLDENS=1)";
}

}  // namespace support
