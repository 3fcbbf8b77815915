// The text screen and the drawings on the headless console.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless.h"
#include "console/private/backend.h"
#include "console/private/font.h"
#include "tests/support.h"

namespace {

using support::cursorPlace;
using Screen = support::FreshScreen;

// Where the first cell of the row holding `code` is, 0 when none does.
int columnOf(int row, char code) {
    // The found index counts from 0 while the screen's columns count from 1, so a match at index
    // 14 is column 15. That leaves 0 free to mean that the row lacks the character.
    const std::size_t at = headless::rowText(row).find(code);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// Any colour but 0 counts, so a pixel drawn in colour 0 looks the same as an untouched one. The
// tests that use this draw in other colours on a blank screen.
bool lit(int x, int y) {
    return headless::pixel(x, y) != 0;
}

// The cursor moves to the first zone column at or after the place where the text leaves it. The
// expected columns lie on a grid of 14: 15, 29, 43, 71. When no zone is left in the row, the
// cursor goes to column 1 of the next.
TEST_F(Screen, NextZoneMovesToTheNextZoneColumnPastTheText) {
    struct Case {
        const char* name;
        int column;
        std::string text;
        std::pair<int, int> next;
    };
    // Start column plus length gives the cursor before the jump. The prompt has 16 characters, so
    // from column 5 it ends at 21 and moves on to 29. In the last zone 60 + 11 is 71, a zone
    // column itself, so the cursor stays there; 70 + 2 is 72, past it, and the row changes.
    const std::vector<Case> cases = {
        {"from column 1", 1, "abc", {10, 15}},
        {"text ending before a zone", 1, std::string(14, 'a'), {10, 15}},
        {"text ending on a zone", 1, std::string(15, 'a'), {10, 29}},
        {"game prompt", 5, "Enter a letter! ", {10, 29}},
        {"last zone", 60, std::string(11, 'a'), {10, 71}},
        {"past the last zone", 70, "ab", {11, 1}},
        {"empty text on a zone", 43, "", {10, 43}},
    };
    for (const Case& c : cases) {
        setScreenMode();
        locate(10, c.column);
        printText(c.text, PrintEnd::NextZone);
        EXPECT_EQ(cursorPlace(), c.next) << c.name;
    }
}

// A text longer than the rest of its row moves down as a whole instead of being split, unless it
// already starts in column 1, where moving would gain nothing. It then wraps at column 80.
TEST_F(Screen, TextThatDoesNotFitTheRestOfItsRowStartsTheNextRow) {
    struct Case {
        const char* name;
        int column;
        int length;
        std::pair<int, int> start;
        std::pair<int, int> after;
    };
    // From column 2 there is room for 79 characters, columns 2 to 80. With 80 the text starts on
    // row 11 and fills it, so its new line leads to row 12. The 100 characters from column 30 take
    // row 11 and 20 cells of row 12, which puts the cursor on row 13.
    const std::vector<Case> cases = {
        {"fits exactly", 2, 79, {10, 2}, {11, 1}},
        {"one too many", 2, 80, {11, 1}, {12, 1}},
        {"from column 1 it wraps", 1, 100, {10, 1}, {12, 1}},
        {"long text from mid row", 30, 100, {11, 1}, {13, 1}},
        {"a blank that does not fit", 80, 2, {11, 1}, {12, 1}},
    };
    for (const Case& c : cases) {
        setScreenMode();
        locate(10, c.column);
        printText(std::string(c.length, 'a'), PrintEnd::NewLine);
        EXPECT_EQ(columnOf(c.start.first, 'a'), c.start.second) << c.name;
        // A text that moved down must leave none of its characters behind on the row where the
        // cursor stood.
        if (c.start.first == 11) {
            EXPECT_EQ(columnOf(10, 'a'), 0) << c.name << ": row 10 untouched";
        }
        EXPECT_EQ(cursorPlace(), c.after) << c.name;
    }
}

// After a character in column 80 the wrap is held back until something follows. If it happened at
// once, a new line after a full row would move down twice and leave a blank row.
TEST_F(Screen, TextEndingInTheLastColumnWrapsOnlyWhenMoreFollows) {
    const std::string full(80, 'a');
    struct Case {
        const char* name;
        PrintEnd end;
        std::string next;
        std::pair<int, int> cursor;
    };
    const std::vector<Case> cases = {
        {"Stay then a text", PrintEnd::Stay, "b", {7, 2}},
        {"Stay then a new line", PrintEnd::Stay, "\n", {7, 1}},
        {"NewLine leaves no blank row", PrintEnd::NewLine, "b", {7, 2}},
    };
    for (const Case& c : cases) {
        setScreenMode();
        locate(6, 1);
        printText(full, c.end);
        // The "\n" in the table is only a mark for this branch and is not printed itself: the new
        // line comes from an empty text with PrintEnd::NewLine.
        if (c.next == "\n") {
            printText("", PrintEnd::NewLine);
        } else {
            printText(c.next, PrintEnd::Stay);
        }
        EXPECT_EQ(headless::rowText(6), full) << c.name;
        EXPECT_EQ(cursorPlace(), c.cursor) << c.name;
    }
}

// The held-back wrap matters most here, since wrapping on row 30 means scrolling. A full bottom
// row can therefore stay on the screen until the next character, which first pushes it up to row
// 29.
TEST_F(Screen, LastColumnOfTheLastRowDoesNotScrollUntilTheNextLine) {
    locate(30, 1);
    printText(std::string(80, 'a'), PrintEnd::Stay);
    EXPECT_EQ(headless::rowText(29), std::string(80, ' '));
    EXPECT_EQ(headless::rowText(30), std::string(80, 'a'));
    printText("b", PrintEnd::Stay);
    EXPECT_EQ(headless::rowText(29), std::string(80, 'a'));
    EXPECT_EQ(headless::rowText(30), "b" + std::string(79, ' '));
}

TEST_F(Screen, ScrollingMovesOnlyTheRowsOfTheTextWindow) {
    setColor(4);
    // Colour 4 everywhere makes the rows outside the window recognisable. The window has to be set
    // before the clearing, so that only its rows turn to 0.
    drawLine(0, 0, 639, 479, 4, LineKind::FilledBox);
    setTextWindow(7, 19);
    clearScreen(ClearArea::TextWindow);
    // The dot shows that scrolling moves pixels and not just characters. At x 600 it lies to the
    // right of the printed lines, so no character cell repaints it. Two scrolls of 16 pixels take
    // it from y 291 to y 259.
    drawLine(600, 16 * 18 + 3, 600, 16 * 18 + 3, 9, LineKind::Line);  // on row 19
    for (int line = 1; line <= 14; ++line)
        printText("line " + std::to_string(line), PrintEnd::NewLine);

    struct Case {
        int row;
        std::string text;
    };
    const std::vector<Case> cases = {{7, "line 3"}, {17, "line 13"}, {18, "line 14"}, {19, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(headless::rowText(c.row).substr(0, 10),
                  c.text + std::string(10 - c.text.size(), ' '))
            << "row " << c.row;
    }
    EXPECT_EQ(headless::pixel(600, 16 * 16 + 3), 9) << "the pixel moved up two rows";
    // Checked at both edges and in the middle, because a scroll must move the full width. The y
    // values are the pixel rows next to the window's borders: 95 is the last of row 6, 303 the
    // last of row 19 and 304 the first of row 20.
    for (int x : {0, 320, 639}) {
        EXPECT_EQ(headless::pixel(x, 16 * 6 - 1), 4) << "row 6 stays, x " << x;
        EXPECT_EQ(headless::pixel(x, 16 * 19), 4) << "row 20 stays, x " << x;
        EXPECT_EQ(headless::pixel(x, 16 * 19 - 1), 0) << "the new bottom row is cleared, x " << x;
    }
    EXPECT_EQ(cursorPlace(), std::make_pair(19, 1));
}

// A number that is not negative gets a blank where the minus sign would be, so 5 and -5 take the
// same width. The brackets make the leading and trailing blanks visible to the comparison.
TEST_F(Screen, PrintNumberWritesSignDigitsAndOneBlank) {
    struct Case {
        int value;
        std::string text;
    };
    const std::vector<Case> cases = {{0, " 0 "},  {9, " 9 "},         {10, " 10 "},
                                     {-5, "-5 "}, {32767, " 32767 "}, {-32768, "-32768 "}};
    for (const Case& c : cases) {
        setScreenMode();
        locate(3, 10);
        printText("[", PrintEnd::Stay);
        printNumber(c.value, PrintEnd::Stay);
        printText("]", PrintEnd::Stay);
        // Column 10 is index 9 of the row's text, and the extra 2 are the brackets.
        EXPECT_EQ(headless::rowText(3).substr(9, c.text.size() + 2), "[" + c.text + "]") << c.value;
    }
}

// With its sign place and trailing blank 32767 takes 7 cells, but columns 75 to 80 offer 6. The
// blanks count towards the fit, though the digits alone would have had room.
TEST_F(Screen, PrintNumberThatDoesNotFitStartsTheNextRowWhole) {
    locate(3, 75);
    printNumber(32767, PrintEnd::NewLine);
    EXPECT_EQ(headless::rowText(4).substr(0, 8), " 32767  ");
    EXPECT_EQ(cursorPlace(), std::make_pair(5, 1));
}

// Pixels that the glyph leaves blank must become 0 rather than keep the box's colour 3: text
// replaces the background of its cell.
TEST_F(Screen, PrintedCharacterRepaintsItsWholeCell) {
    drawLine(0, 0, 100, 100, 3, LineKind::FilledBox);
    setColor(12);
    locate(2, 5);
    printText("A", PrintEnd::Stay);
    const console::Glyph& glyph = console::kFont['A'];
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The highest bit of a glyph row is its leftmost pixel, hence the shift by 7 - x. The
            // cell at row 2, column 5 starts at x 32, y 16, because cells are 8 by 16 pixels and
            // count from 1.
            const int want = (glyph.rows[y] >> (7 - x)) & 1 ? 12 : 0;
            ASSERT_EQ(headless::pixel(32 + x, 16 + y), want) << "x " << x << " y " << y;
        }
    }
    EXPECT_EQ(headless::cellChar(2, 5), 'A');
    EXPECT_EQ(headless::cellColor(2, 5), 12);
}

TEST_F(Screen, FontHoldsTheVgaRomShapes) {
    struct Case {
        int code;
        std::array<const char*, 16> picture;  // '#' a pixel drawn, '.' one left blank
    };
    // The IBM VGA's 8 x 16 character ROM.
    const std::vector<Case> cases = {
        {'A',
         {"........", "........", "...#....", "..###...", ".##.##..", "##...##.", "##...##.",
          "#######.", "##...##.", "##...##.", "##...##.", "##...##.", "........", "........",
          "........", "........"}},
        {'g',
         {"........", "........", "........", "........", "........", ".###.##.", "##..##..",
          "##..##..", "##..##..", "##..##..", "##..##..", ".#####..", "....##..", "##..##..",
          ".####...", "........"}},
        {1,
         {"........", "........", ".######.", "#......#", "#.#..#.#", "#......#", "#......#",
          "#.####.#", "#..##..#", "#......#", "#......#", ".######.", "........", "........",
          "........", "........"}},
        {177,
         {".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#",
          "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.",
          ".#.#.#.#", "#.#.#.#."}},
        {219,
         {"########", "########", "########", "########", "########", "########", "########",
          "########", "########", "########", "########", "########", "########", "########",
          "########", "########"}},
        {220,
         {"........", "........", "........", "........", "........", "........", "........",
          "########", "########", "########", "########", "########", "########", "########",
          "########", "########"}},
    };
    for (const Case& c : cases) {
        const console::Glyph& glyph = console::kFont[c.code];
        for (int y = 0; y < 16; ++y) {
            std::string row;
            // Turning the bits into a picture lets a failure print the wrong row in a readable
            // form. A row byte of 0x10 becomes "...#....", the tip of the A.
            for (int x = 0; x < 8; ++x) row += (glyph.rows[y] >> (7 - x)) & 1 ? '#' : '.';
            EXPECT_EQ(row, c.picture[y]) << "code " << c.code << " row " << y;
        }
    }
}

TEST_F(Screen, FontMapsCodesToTheirUnicodeCharacters) {
    struct Case {
        int code;
        char32_t unicode;
    };
    // Both directions are checked with the same pairs, so the glyph's own character and the
    // reverse lookup have to agree.
    const std::vector<Case> cases = {{'A', U'A'},      {1, U'\u263A'},   {127, U'\u2302'},
                                     {130, U'\u00E9'}, {177, U'\u2592'}, {219, U'\u2588'},
                                     {220, U'\u2584'}};
    for (const Case& c : cases) {
        EXPECT_EQ(console::kFont[c.code].unicode, c.unicode) << c.code;
        EXPECT_EQ(console::cp437FromUnicode(c.unicode), c.code) << c.code;
    }
}

// Codes such as 10 and 13 must be drawn as characters here and not act as line ends. Each code has
// a cell of its own: 79 goes to row 1, column 80, and 255 to row 4, column 16.
TEST_F(Screen, EveryCodeReadsBackFromItsCell) {
    for (int code = 0; code < 256; ++code) {
        const int row = 1 + code / 80;
        const int column = 1 + code % 80;
        locate(row, column);
        printText(std::string(1, static_cast<char>(code)), PrintEnd::Stay);
        // Codes 0 and 255 are expected to read back as a space.
        const int want = code == 0 || code == 255 ? ' ' : code;
        EXPECT_EQ(headless::cellChar(row, column), want) << code;
    }
}

// A character of several UTF-8 bytes becomes a single code, so the result can be shorter than the
// input: the five block characters give five bytes.
TEST_F(Screen, Cp437TurnsUtf8IntoCodes) {
    struct Case {
        std::string utf8;
        std::string codes;
    };
    const std::vector<Case> cases = {
        {"plain", "plain"},
        {"▒▒█▀▄", "\xB1\xB1\xDB\xDF\xDC"},
        {"☺¿│─", "\x01\xA8\xB3\xC4"},
        {"äßé⌂", "\x84\xE1\x82\x7F"},
    };
    for (const Case& c : cases) EXPECT_EQ(cp437(c.utf8), c.codes) << c.utf8;
    // The lookup reports a missing character as -1, whereas cp437 ends the program with a fatal
    // report for the same character.
    EXPECT_EQ(console::cp437FromUnicode(U'\u20AC'), -1) << "the euro sign is missing";
}

TEST_F(Screen, ClearingTouchesTheAreaAndHomesTheCursor) {
    struct Case {
        const char* name;
        ClearArea area;
        // The same colour is expected on row 20, the neighbour on the window's other side.
        int rowSixColour;
    };
    const std::vector<Case> cases = {{"text window", ClearArea::TextWindow, 2},
                                     {"whole screen", ClearArea::WholeScreen, 0}};
    for (const Case& c : cases) {
        headless::start();
        drawLine(0, 0, 639, 479, 2, LineKind::FilledBox);
        setTextWindow(7, 19);
        clearScreen(c.area);
        EXPECT_EQ(headless::pixel(5, 16 * 6 - 1), c.rowSixColour) << c.name;
        EXPECT_EQ(headless::pixel(5, 16 * 6), 0) << c.name;
        EXPECT_EQ(headless::pixel(639, 16 * 19 - 1), 0) << c.name;
        EXPECT_EQ(headless::pixel(5, 16 * 19), c.rowSixColour) << c.name;
        // Home is the window's first row, not the screen's. This holds after clearing the whole
        // screen too, so that clearing leaves the window in force.
        EXPECT_EQ(cursorPlace(), std::make_pair(7, 1)) << c.name;
    }
}

TEST_F(Screen, ScreenModeStartsAfresh) {
    setColor(3);
    setTextWindow(5, 10);
    drawLine(0, 0, 639, 479, 2, LineKind::FilledBox);
    setScreenMode();
    EXPECT_EQ(headless::pixel(0, 0), 0);
    EXPECT_EQ(headless::pixel(639, 479), 0);
    EXPECT_EQ(cursorPlace(), std::make_pair(1, 1));
    EXPECT_EQ(headless::cellColor(1, 1), 15);
    // locate refuses rows outside the text window, so with rows 5 to 10 still in force this call
    // would be an illegal one. That it goes through is the check.
    locate(30, 80);  // the whole screen is the window again
}

// The drawing calls take their colour as an argument, and it must not replace the one set by
// setColor for text.
TEST_F(Screen, DrawingColoursLeaveTheTextColour) {
    setColor(12);
    drawLine(0, 0, 10, 10, 3, LineKind::Line);
    drawCircle(50, 50, 5, 4);
    floodFill(50, 50, 5, 4);
    locate(10, 10);
    printText("A", PrintEnd::Stay);
    EXPECT_EQ(headless::cellColor(10, 10), 12);
}

TEST_F(Screen, LineKindsDrawEndsEdgesAndInsides) {
    struct Case {
        const char* name;
        LineKind kind;
        int x, y;
        bool lit;
    };
    // All from (10, 20) to (30, 25), given in reverse order.
    const std::vector<Case> cases = {
        {"line start", LineKind::Line, 10, 20, true},
        {"line end", LineKind::Line, 30, 25, true},
        {"line leaves the corner", LineKind::Line, 30, 20, false},
        {"box corner", LineKind::Box, 30, 20, true},
        {"box edge", LineKind::Box, 10, 23, true},
        {"box inside", LineKind::Box, 20, 23, false},
        {"filled inside", LineKind::FilledBox, 20, 23, true},
        {"filled corner", LineKind::FilledBox, 10, 25, true},
        {"filled stops at the edge", LineKind::FilledBox, 31, 23, false},
        {"filled stops above", LineKind::FilledBox, 20, 19, false},
    };
    for (const Case& c : cases) {
        setScreenMode();
        drawLine(30, 25, 10, 20, 6, c.kind);
        EXPECT_EQ(headless::pixel(c.x, c.y), c.lit ? 6 : 0) << c.name;
    }
}

// The line spans 20 columns but only 5 rows, so x is the longer side and each column must hold
// exactly one pixel: no gaps and no doubled steps. The y range leaves 5 rows of slack on both
// sides to catch strays.
TEST_F(Screen, LineHasOnePixelPerStepOfItsLongerSide) {
    drawLine(10, 20, 30, 25, 6, LineKind::Line);
    for (int x = 10; x <= 30; ++x) {
        int hits = 0;
        for (int y = 15; y <= 30; ++y) hits += lit(x, y);
        EXPECT_EQ(hits, 1) << "column " << x;
    }
}

// The visible part of a shape has to land where it would on a larger screen. The diagonal from
// (-10, -10) still passes through (0, 0), and the circle round the corner still reaches (10, 0).
TEST_F(Screen, DrawingsOffTheScreenAreClipped) {
    drawLine(-10, -10, 5, 5, 6, LineKind::Line);
    drawLine(630, 470, 700, 500, 7, LineKind::FilledBox);
    drawCircle(0, 0, 10, 9);
    EXPECT_EQ(headless::pixel(0, 0), 6);
    EXPECT_EQ(headless::pixel(5, 5), 6);
    EXPECT_EQ(headless::pixel(639, 479), 7);
    EXPECT_EQ(headless::pixel(10, 0), 9);
    // The pause gives the drawings above a chance to be shown before the frames are counted. The
    // same pause after the boxes gives them an equal chance, so an unchanged count means that
    // nothing new was there to show.
    pauseCounts(10);
    const int before = headless::framesShown();
    // One box beyond each side: right, left, below and above.
    for (const auto& [x, y] : {std::pair{700, 10}, {-50, 10}, {10, 500}, {10, -40}}) {
        drawLine(x, y, x + 20, y + 20, 12, LineKind::FilledBox);
    }
    pauseCounts(10);
    EXPECT_EQ(headless::framesShown(), before) << "a box wholly off the screen changes nothing";
}

TEST_F(Screen, CircleIsClosedAndSymmetric) {
    const int cx = 100, cy = 100, r = 20;
    drawCircle(cx, cy, r, 14);
    for (auto [x, y] : {std::pair{cx + r, cy}, {cx - r, cy}, {cx, cy + r}, {cx, cy - r}}) {
        EXPECT_EQ(headless::pixel(x, y), 14) << x << "," << y;
    }
    // Two pixels of margin round the circle let a stray pixel outside the outline show as well.
    // The three comparisons mirror each pixel left to right, top to bottom and across the
    // diagonal.
    for (int y = cy - r - 2; y <= cy + r + 2; ++y) {
        for (int x = cx - r - 2; x <= cx + r + 2; ++x) {
            const bool here = lit(x, y);
            ASSERT_EQ(here, lit(2 * cx - x, y)) << x << "," << y;
            ASSERT_EQ(here, lit(x, 2 * cy - y)) << x << "," << y;
            ASSERT_EQ(here, lit(cx + (y - cy), cy + (x - cx))) << x << "," << y;
            if (here) {
                const double distance = std::hypot(x - cx, y - cy);
                ASSERT_LT(std::abs(distance - r), 1.0) << x << "," << y;
            }
        }
    }
    // The fill proves the outline closed: through a gap it would leak out and colour the pixel
    // just right of the circle and the screen's corner.
    floodFill(cx, cy, 4, 14);
    EXPECT_EQ(headless::pixel(cx, cy), 4);
    EXPECT_EQ(headless::pixel(cx + r - 2, cy), 4);
    EXPECT_EQ(headless::pixel(cx + r + 1, cy), 0) << "the fill stayed inside";
    EXPECT_EQ(headless::pixel(0, 0), 0) << "the fill stayed inside";
    EXPECT_EQ(headless::pixel(cx + r, cy), 14) << "the outline stays";
}

TEST_F(Screen, FloodFillCoversTheRegionUpToTheBorderColour) {
    struct Case {
        const char* name;
        int x, y, fill, border;
        int inside, outside, box;
    };
    // A box of colour 15 from (50, 50) to (90, 80) with a red dot inside at (60, 60).
    const std::vector<Case> cases = {
        {"inside the box", 70, 70, 3, 15, 3, 0, 15},
        {"outside the box", 10, 10, 3, 15, 0, 3, 15},
        {"start on the border", 50, 60, 3, 15, 0, 0, 15},
        {"fill colour already there", 10, 10, 0, 15, 0, 0, 15},
        {"no border anywhere", 70, 70, 2, 12, 2, 2, 2},
    };
    for (const Case& c : cases) {
        setScreenMode();
        drawLine(50, 50, 90, 80, 15, LineKind::Box);
        drawLine(60, 60, 60, 60, 4, LineKind::Line);
        floodFill(c.x, c.y, c.fill, c.border);
        EXPECT_EQ(headless::pixel(85, 75), c.inside) << c.name;
        // An expected 0 inside means that the fill did not get into the box, so the dot keeps its
        // colour 4.
        EXPECT_EQ(headless::pixel(60, 60), c.inside == 0 ? 4 : c.inside) << c.name;
        EXPECT_EQ(headless::pixel(639, 479), c.outside) << c.name;
        EXPECT_EQ(headless::pixel(50, 50), c.box) << c.name;
    }
}

// A bad argument must end the run with the fatal exit code and name the call with its arguments,
// on stderr and on the screen alike.
TEST_F(Screen, OutOfRangeArgumentsEndWithIllegalFunctionCall) {
    struct Case {
        // This is compared word for word with the report, so it has to match the report's form:
        // drawLine is named without its LineKind, and cp437 with the code point instead of the
        // character.
        const char* where;
        void (*call)();
    };
    const std::vector<Case> cases = {
        {"locate(31, 1)", [] { locate(31, 1); }},
        {"locate(0, 5)", [] { locate(0, 5); }},
        {"locate(3, 0)", [] { locate(3, 0); }},
        {"locate(3, 81)", [] { locate(3, 81); }},
        {"locate(6, 1)", [] { setTextWindow(7, 19), locate(6, 1); }},
        {"setColor(16)", [] { setColor(16); }},
        {"setColor(-1)", [] { setColor(-1); }},
        {"setTextWindow(0, 5)", [] { setTextWindow(0, 5); }},
        {"setTextWindow(10, 5)", [] { setTextWindow(10, 5); }},
        {"setTextWindow(1, 31)", [] { setTextWindow(1, 31); }},
        {"drawLine(1, 2, 3, 4, 16)", [] { drawLine(1, 2, 3, 4, 16, LineKind::Line); }},
        {"drawCircle(1, 2, 3, -1)", [] { drawCircle(1, 2, 3, -1); }},
        {"floodFill(1, 2, 3, 16)", [] { floodFill(1, 2, 3, 16); }},
        {"cp437(U+20AC)", [] { cp437("€"); }},
    };
    for (const Case& c : cases) {
        headless::start();
        setScreenMode();
        locate(3, 1);
        printText("before", PrintEnd::NewLine);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(headless::run(c.call), kExitFatal) << c.where;
        const std::string errors = ::testing::internal::GetCapturedStderr();
        const std::string report = std::string("Illegal function call in ") + c.where;
        EXPECT_EQ(errors, "hangman: " + report + "\n") << c.where;
        int reportRow = 0;
        for (int row = 1; row <= 30; ++row) {
            // rfind from position 0 tests whether the row begins with the report. The row is
            // searched for because it differs between cases: one of them sets a text window first.
            if (headless::rowText(row).rfind(report, 0) == 0) reportRow = row;
        }
        ASSERT_GT(reportRow, 0) << c.where;
        EXPECT_EQ(headless::rowText(reportRow + 2).substr(0, 31), "Hit any key to return to system")
            << c.where;
    }
}

// Colour 0 text would be invisible on the blank background, so the report switches to colour 7. As
// the cursor stands in the middle of row 10, the report begins on row 11, and the prompt for a key
// follows two rows below.
TEST_F(Screen, FatalReportStartsOnANewLineAndShowsInColourZero) {
    setColor(0);
    locate(10, 20);
    printText("abc", PrintEnd::Stay);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(headless::run([] { locate(31, 1); }), kExitFatal);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(columnOf(11, 'I'), 1);
    EXPECT_EQ(headless::cellColor(11, 1), 7);
    EXPECT_EQ(headless::cellChar(13, 1), 'H');
}

// The keys "abc" are waiting before the error and must not dismiss the report unread. Only the "z"
// that comes at 10 seconds does, which is why the clock stops there with no key left over.
TEST_F(Screen, FatalReportPausesThenDiscardsKeysTypedBeforeAndTakesOne) {
    headless::type("abc");
    headless::typeAt(10, "z");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(headless::run([] { setColor(99); }), kExitFatal);
    ::testing::internal::GetCapturedStderr();
    EXPECT_DOUBLE_EQ(headless::clockSeconds(), 10);
    EXPECT_EQ(headless::keysLeft(), 0);

    headless::start();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(headless::run([] { setColor(99); }), kExitFatal) << "no key comes";
    ::testing::internal::GetCapturedStderr();
    // With no key to come the run still ends, after the pause alone: 200000 / 120000 is about 1.67
    // seconds. The clock has to start from 0 again for this, which the second headless::start()
    // sees to.
    EXPECT_NEAR(headless::clockSeconds(), 200000 / 120000.0, 1e-9);
}

}  // namespace
