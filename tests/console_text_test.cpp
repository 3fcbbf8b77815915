// The characters shown, as the console keeps them for the backends: printed, cleared,
// scrolled, blank where a drawing lies, and handed over when the program waits for a key.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless.h"
#include "tests/support.h"

namespace {

using TextGrid = support::FreshScreen;

// The UTF-8 text with blanks after it up to the row's 80 characters.
std::string row(const std::string& utf8) {
    int characters = 0;
    for (const char byte : utf8) characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return utf8 + std::string(console::kColumns - characters, ' ');
}

TEST_F(TextGrid, KeepsWhatIsPrintedClearedAndScrolled) {
    locate(2, 3);
    setColor(14);
    printText(cp437("Café ▒☺╚"), PrintEnd::Stay);
    // Glyphs without pixels, and any text in colour 0, show nothing.
    printText(std::string("\0\xFF!", 3), PrintEnd::Stay);
    locate(2, 3);
    setColor(0);
    printText("Ca", PrintEnd::Stay);
    EXPECT_EQ(headless::textRow(2), row("    fé ▒☺╚  !"));

    setColor(7);
    locate(8, 1);
    printText("below the window", PrintEnd::Stay);
    setTextWindow(5, 7);
    for (const char* line : {"one", "two", "three", "four"}) printText(line, PrintEnd::NewLine);
    EXPECT_EQ(headless::textRow(4), row(""));
    EXPECT_EQ(headless::textRow(5), row("three"));
    EXPECT_EQ(headless::textRow(6), row("four"));
    EXPECT_EQ(headless::textRow(7), row(""));
    EXPECT_EQ(headless::textRow(8), row("below the window"));

    clearScreen(ClearArea::TextWindow);
    EXPECT_EQ(headless::textRow(5), row(""));
    EXPECT_EQ(headless::textRow(8), row("below the window"));
    EXPECT_EQ(headless::textRow(2), row("    fé ▒☺╚  !"));
    clearScreen(ClearArea::WholeScreen);
    EXPECT_EQ(headless::textRow(2), row(""));
}

TEST_F(TextGrid, ACellThatADrawingReachesShowsNoCharacterUntilPrintedAgain) {
    for (const int textRow : {10, 12, 14}) {
        locate(textRow, 1);
        printText("ABCDEFGHIJ", PrintEnd::Stay);
    }
    // One pixel at the last column of C, a circle inside F, a box over H and the left pixel
    // column of I.
    drawLine(23, 150, 23, 150, 15, LineKind::Line);
    drawCircle(44, 152, 2, 12);
    drawLine(56, 148, 64, 151, 9, LineKind::FilledBox);
    EXPECT_EQ(headless::textRow(10), row("AB DE G  J"));
    // A fill in colour 0 also covers: inside an outline round row 12's C to E.
    drawLine(16, 176, 39, 191, 14, LineKind::Box);
    floodFill(24, 184, 0, 14);
    EXPECT_EQ(headless::textRow(12), row("AB   FGHIJ"));
    // Drawn off the screen: nothing.
    drawLine(-5, 220, -1, 230, 15, LineKind::Line);
    EXPECT_EQ(headless::textRow(14), row("ABCDEFGHIJ"));

    locate(10, 3);
    printText("c", PrintEnd::Stay);
    EXPECT_EQ(headless::textRow(10), row("ABcDE G  J"));
}

TEST_F(TextGrid, IsHandedOverAtAWaitForAKeyWithTheRowsThatDiffer) {
    headless::type("123");
    headless::run([] {
        locate(2, 1);
        printText("A", PrintEnd::Stay);
        waitKey();
        // The same text again; a row that changes and changes back; a pause shows the
        // picture but waits for no key.
        locate(2, 1);
        printText("A", PrintEnd::Stay);
        locate(6, 1);
        printText("C", PrintEnd::Stay);
        locate(4, 1);
        printText("B", PrintEnd::Stay);
        pauseCounts(1000);
        locate(6, 1);
        printText(" ", PrintEnd::Stay);
        pollKey();
        waitKey();
        drawLine(0, 16, 7, 16, 15, LineKind::Line);
        pollKey();
    });
    EXPECT_EQ(headless::textHandOffs(), (std::vector<std::uint32_t>{1u << 1, 1u << 3, 1u << 1}));
}

}  // namespace
