// Goldens, as pictures and as text dumps: compared, described where they differ, and refreshed
// on request.

#include "tests/support/goldens.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "console/grid.h"
#include "console/headless/headless.h"
#include "console/png.h"
#include "console/private/font.h"
#include "console/utf8.h"
#include "tests/support/screen.h"

namespace support {

namespace {

constexpr int kDiffMark = 12;    // light red: a pixel that differs
constexpr int kDiffContext = 8;  // dark grey: a lit pixel of the golden that matches
constexpr int kMostListed = 5;   // differing pixels named one by one

// Only the exact value "1" turns refreshing on; unset, empty or any other text leaves the goldens
// as they are.
bool updatingGoldens() {
    const char* flag = std::getenv("HANGMAN_UPDATE_GOLDENS");
    return flag != nullptr && std::strcmp(flag, "1") == 0;
}

// What differs between the golden and the screen, in words, pixel places and a map of the
// text cells (rows that hold a difference only, # for a cell with one).
std::string describeDifference(const console::IndexedImage& golden,
                               const console::IndexedImage& actual, console::IndexedImage& diff) {
    // The copy gives diff its width and height; the loop then overwrites its pixels one by one.
    // Both pictures must have the same size, because one index serves all three, and the caller
    // sees to that.
    diff = golden;
    int count = 0;
    // The bounds start inside out, so the first differing pixel sets all four of them.
    int left = actual.width, top = actual.height, right = -1, bottom = -1;
    std::vector<bool> cells(console::kRows * console::kColumns, false);
    std::ostringstream listed;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * actual.width + x;
            const int want = golden.pixels[at];
            const int got = actual.pixels[at];
            // A matching pixel of colour 0 stays 0, a matching lit one turns grey (8) and a
            // differing one light red (12), so the marks stand out against a faint copy of the
            // golden.
            diff.pixels[at] = want == got ? (want == 0 ? 0 : kDiffContext) : kDiffMark;
            if (want == got) continue;
            if (count < kMostListed) {
                listed << "\n  (" << x << ", " << y << ") is " << got << ", golden " << want;
            }
            // Counted beyond the few that are listed, so that the total is right and the "..."
            // below knows whether pixels were left out.
            ++count;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
            // Integer division turns the pixel into a cell counted from 0, stored row after row: a
            // pixel in the second row's third cell marks 1 * 80 + 2 = 82. Many pixels of one cell
            // mark it just once.
            cells[(y / console::kCellHeight) * console::kColumns + x / console::kCellWidth] = true;
        }
    }
    std::ostringstream text;
    text << count << " pixels differ, within x " << left << " to " << right << ", y " << top
         << " to " << bottom << ":" << listed.str() << (count > kMostListed ? "\n  ..." : "")
         << "\ntext cells that differ (#), by row (the ruler marks columns 10, 20, ...):\n     ";
    // The ruler shows the tens digit, 1 over column 10 up to 8 over column 80. The five blanks
    // before it match the two blanks, two-place row number and blank that open each row of the
    // map.
    for (int column = 1; column <= console::kColumns; ++column) {
        text << (column % 10 == 0 ? static_cast<char>('0' + column / 10) : ' ');
    }
    for (int row = 1; row <= console::kRows; ++row) {
        // The rows count from 1 for the reader but from 0 in the vector, hence row - 1.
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
    return screenMatchesPicture(std::string(HANGMAN_GOLDEN_DIR) + "/" + name + ".png");
}

::testing::AssertionResult screenMatchesPicture(const std::string& golden) {
    const std::string name = std::filesystem::path(golden).stem().string();
    const std::filesystem::path diffs = HANGMAN_GOLDEN_DIFF_DIR;
    const std::filesystem::path actualPath = diffs / (name + ".actual.png");
    const std::filesystem::path diffPath = diffs / (name + ".diff.png");
    const console::IndexedImage actual = screenImage();
    // Empty both for a missing file and for one that cannot be read, so it must be tested before
    // it is dereferenced; sameSize does that for the comparison below.
    const std::optional<console::IndexedImage> expected = console::readPng(golden);
    const bool sameSize =
        expected && expected->width == actual.width && expected->height == actual.height;
    if (sameSize && expected->pixels == actual.pixels) {
        std::error_code ignored;  // pictures of an earlier failure, now stale
        std::filesystem::remove(actualPath, ignored);
        std::filesystem::remove(diffPath, ignored);
        return ::testing::AssertionSuccess();
    }
    // Reached only when the picture differs, so a refresh leaves matching goldens untouched.
    // Whatever the screen shows now becomes the golden, and the test passes.
    if (updatingGoldens()) {
        std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
        if (!console::writePng(golden, actual)) {
            return ::testing::AssertionFailure() << "could not write " << golden;
        }
        std::printf("wrote %s\n", golden.c_str());
        return ::testing::AssertionSuccess();
    }

    std::filesystem::create_directories(diffs);
    // Written for each kind of failure, even without a usable golden; the marked picture needs two
    // pictures of one size and comes only from the last branch below.
    console::writePng(actualPath.string(), actual);
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "the screen differs from " << golden << "\n";
    // Asked of the file system because a missing golden and an unreadable one both leave expected
    // empty.
    if (!std::filesystem::exists(golden)) {
        failure << "which does not exist yet";
    } else if (!expected) {
        failure << "which cannot be read as a picture in the 16 colours";
    } else if (!sameSize) {
        failure << "which is " << expected->width << " x " << expected->height;
    } else {
        console::IndexedImage diff;
        // Returns the words and fills diff as well, so this call has to come before diff is
        // written out.
        failure << describeDifference(*expected, actual, diff);
        console::writePng(diffPath.string(), diff);
        failure << "\nmarked in " << diffPath.string();
    }
    return failure << "\nthe screen is in " << actualPath.string()
                   << "\n(a change on purpose: refresh with HANGMAN_UPDATE_GOLDENS=1)";
}

namespace {

constexpr int kMostCellsListed = 12;

// The character as UTF-8, as the dump holds it; U+FFFD for a cell that shows no character.
std::string utf8Of(unsigned char code) {
    // Code 0 is caught before the font table is consulted, so an unrecognised cell gets a mark of
    // its own in the dump and does not pass for a blank.
    return console::utf8Of(code == 0     ? U'\uFFFD'
                           : code == ' ' ? U' '
                                         : console::kFont[code].unicode);
}

// One cell as the dump holds it: its character in UTF-8 and its colour's digit.
struct DumpCell {
    std::string character;
    char colour;

    bool operator==(const DumpCell& other) const {
        return character == other.character && colour == other.colour;
    }
};
using DumpGrid = std::vector<std::vector<DumpCell>>;

// The headless console counts rows and columns from 1 and the grid from 0; columns are appended in
// order, so only the row needs the shift.
DumpGrid gridShown() {
    DumpGrid grid(console::kRows);
    for (int row = 1; row <= console::kRows; ++row) {
        for (int column = 1; column <= console::kColumns; ++column) {
            const unsigned char code = headless::cellChar(row, column);
            const int colour = headless::cellColor(row, column);
            // The digit is the colour's place in the string, so 12 becomes C, and the mask keeps
            // the index within its 16 characters. Colour 0 becomes "." and never "0".
            grid[row - 1].push_back(
                {utf8Of(code), colour == 0 ? '.' : "0123456789ABCDEF"[colour & 15]});
        }
    }
    return grid;
}

// Characters and colours go in separate blocks, since a character may take several bytes in UTF-8
// while a colour takes one. readDump takes the same layout apart, so the two must change together.
std::string dumpText(const DumpGrid& grid) {
    std::string text;
    for (const auto& row : grid) {
        for (const DumpCell& cell : row) text += cell.character;
        text += '\n';
    }
    text += '\n';
    for (const auto& row : grid) {
        for (const DumpCell& cell : row) text += cell.colour;
        text += '\n';
    }
    return text;
}

// The dump read back; nothing when it is not 30 rows of 80 characters, a blank line, and 30
// rows of 80 colours.
std::optional<DumpGrid> readDump(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    // getline drops the line ends, and the newline that closes the file adds no empty line, so a
    // whole dump gives 30 + 1 + 30 = 61 lines.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The count is tested first, which makes sure that the separating line exists before it is
    // looked at.
    if (lines.size() != 2 * console::kRows + 1 || !lines[console::kRows].empty())
        return std::nullopt;
    DumpGrid grid(console::kRows);
    for (int row = 0; row < console::kRows; ++row) {
        const std::string& characters = lines[row];
        const std::string& colours = lines[console::kRows + 1 + row];
        // One byte stands for each colour, so the byte count is the column count; a carriage
        // return left at the line's end would make it 81 and refuse the dump.
        if (colours.size() != static_cast<std::size_t>(console::kColumns)) return std::nullopt;
        for (std::size_t at = 0; at < characters.size();) {
            const std::size_t start = at;
            // The call moves `at` past the character it reads, so the bytes from start to at are
            // that character; a negative result refuses the whole dump.
            if (console::nextCodePoint(characters, at) < 0) return std::nullopt;
            // The blank is a placeholder until the colours are filled in below.
            grid[row].push_back({characters.substr(start, at - start), ' '});
        }
        // Counts characters, not bytes, and must come before the loop that indexes all 80 columns.
        if (grid[row].size() != static_cast<std::size_t>(console::kColumns)) return std::nullopt;
        for (int column = 0; column < console::kColumns; ++column)
            grid[row][column].colour = colours[column];
    }
    return grid;
}

}  // namespace

::testing::AssertionResult screenMatchesDump(const std::string& name) {
    const std::string path = std::string(HANGMAN_SCREENS_DIR) + "/" + name + ".txt";
    const DumpGrid shown = gridShown();
    const std::optional<DumpGrid> dump = readDump(path);
    // An unreadable dump counts as different, so a refresh replaces it as well.
    if (dump && *dump == shown) return ::testing::AssertionSuccess();
    if (updatingGoldens()) {
        std::filesystem::create_directories(HANGMAN_SCREENS_DIR);
        std::ofstream(path, std::ios::binary) << dumpText(shown);
        std::printf("wrote %s\n", path.c_str());
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "the screen differs from " << path << "\n";
    if (!dump) {
        failure << "which is missing or not a dump of 30 rows of 80 cells";
    } else {
        int count = 0;
        for (int row = 0; row < console::kRows; ++row) {
            for (int column = 0; column < console::kColumns; ++column) {
                const DumpCell& want = (*dump)[row][column];
                const DumpCell& got = shown[row][column];
                if (want == got) continue;
                // Counts before it skips, so the total goes on past the limit: with 15 differing
                // cells, 12 are listed and the last line says 15.
                if (++count > kMostCellsListed) continue;
                failure << "  row " << row + 1 << ", column " << column + 1 << ": \""
                        << got.character << "\" in " << got.colour << ", the dump has \""
                        << want.character << "\" in " << want.colour << "\n";
            }
        }
        if (count > kMostCellsListed) failure << "  ... " << count << " cells in all\n";
    }
    return failure << "the screen:\n"
                   << dumpText(shown)
                   << "(a change on purpose: refresh with HANGMAN_UPDATE_GOLDENS=1)";
}

}  // namespace support
