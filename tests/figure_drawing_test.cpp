// The base screens and the figure pieces, pixel by pixel.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless.h"
#include "figure/figure.h"
#include "shell/shell.h"

namespace {

using Picture = std::vector<std::uint8_t>;

Picture snapshot() {
    Picture picture;
    picture.reserve(640 * 480);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) picture.push_back(headless::pixel(x, y));
    }
    return picture;
}

// The first pixel where two pictures differ, for the failure message.
std::string firstDifference(const Picture& actual, const Picture& expected) {
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] != expected[i]) {
            return "(" + std::to_string(i % 640) + ", " + std::to_string(i / 640) + ") is " +
                   std::to_string(actual[i]) + ", expected " + std::to_string(expected[i]);
        }
    }
    return "none";
}

// The picture that `draw` leaves on a fresh console.
Picture drawnAlone(const std::function<void()>& draw) {
    headless::start();
    draw();
    return snapshot();
}

void line(int x1, int y1, int x2, int y2, int colour) {
    drawLine(x1, y1, x2, y2, colour, LineKind::Line);
}
void box(int x1, int y1, int x2, int y2, int colour) {
    drawLine(x1, y1, x2, y2, colour, LineKind::FilledBox);
}

class FigureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::start();
        PlayerName = "Ann";
    }
};

// Each piece against its primitives, written out as the program's drawings are described.
TEST_F(FigureTest, EachPieceIssuesItsPrimitivesInOrder) {
    struct Case {
        const char* name;
        void (*piece)();
        std::function<void()> primitives;
    };
    const std::vector<Case> cases = {
        {"post", drawPost,
         [] {
             line(30, 100, 30, 310, 6);
             line(31, 100, 31, 310, 6);
             line(32, 100, 32, 310, 6);
         }},
        {"beam", drawBeam,
         [] {
             line(30, 100, 130, 100, 6);
             line(30, 99, 130, 99, 6);
             line(30, 98, 130, 98, 6);
         }},
        {"brace", drawBrace,
         [] {
             line(60, 100, 30, 130, 6);
             line(61, 100, 30, 131, 6);
             line(62, 100, 30, 132, 6);
             locate(7, 17);
             setColor(15);
             printText("\xA8", PrintEnd::NewLine);
         }},
        {"head", drawHead,
         [] {
             drawCircle(131, 123, 14, 15);
             line(127, 128, 134, 128, 15);
             drawCircle(131, 128, 2, 12);
             line(115, 120, 115, 125, 15);
             line(116, 120, 116, 125, 15);
             line(147, 120, 147, 125, 15);
             line(146, 120, 146, 125, 15);
         }},
        {"torso", drawTorso,
         [] {
             box(124, 145, 138, 180, 10);
             box(128, 138, 134, 145, 15);
             box(116, 145, 124, 160, 10);
             box(116, 145, 118, 160, 12);
             box(138, 145, 146, 160, 10);
             box(144, 145, 146, 160, 12);
             line(131, 150, 131, 155, 0);
             line(131, 160, 131, 165, 0);
             line(131, 170, 131, 175, 0);
             box(123, 180, 139, 183, 12);
         }},
        {"left arm", drawLeftArm,
         [] {
             line(114, 150, 111, 178, 15);
             line(115, 151, 112, 178, 15);
             line(113, 150, 112, 164, 15);
             line(112, 150, 111, 164, 15);
             drawCircle(111, 182, 3, 15);
             floodFill(111, 182, 12, 15);
         }},
        {"right arm", drawRightArm,
         [] {
             line(148, 149, 152, 178, 15);
             line(147, 147, 151, 178, 15);
             line(149, 149, 151, 165, 15);
             line(150, 150, 152, 165, 15);
             drawCircle(152, 182, 3, 15);
             floodFill(152, 182, 12, 15);
         }},
        {"legs", drawLegs,
         [] {
             box(123, 180, 140, 225, 9);
             box(121, 180, 142, 184, 6);
             box(129, 180, 133, 184, 15);
             box(123, 225, 140, 236, 6);
             line(131, 188, 131, 240, 0);
             line(131, 195, 127, 185, 0);
         }},
        {"dead eyes", drawDeadEyes,
         [] {
             line(124, 120, 128, 120, 12);
             line(126, 118, 126, 123, 12);
             line(133, 120, 137, 120, 12);
             line(135, 118, 135, 123, 12);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each on a screen of its own: no piece depends on another.
        const Picture expected = drawnAlone(c.primitives);
        const Picture actual = drawnAlone(c.piece);
        EXPECT_TRUE(actual == expected) << firstDifference(actual, expected);
    }
}

TEST_F(FigureTest, DrawingAPieceAgainChangesNothing) {
    for (auto piece : {drawPost, drawBeam, drawBrace, drawHead, drawTorso, drawLeftArm,
                       drawRightArm, drawLegs, drawDeadEyes}) {
        headless::start();
        drawGameScreen();
        piece();
        const Picture once = snapshot();
        piece();
        EXPECT_TRUE(snapshot() == once) << firstDifference(snapshot(), once);
    }
}

// Brown where one of the platform's six boxes lies, up to the grass row.
bool onPlatform(int x, int y) {
    struct Box {
        int x1, y1, x2, y2;
    };
    const Box boxes[] = {{30, 310, 150, 375},  {150, 360, 225, 370}, {140, 350, 210, 375},
                         {130, 340, 195, 375}, {120, 330, 180, 375}, {110, 320, 165, 375}};
    for (const Box& b : boxes) {
        if (x >= b.x1 && x <= b.x2 && y >= b.y1 && y <= b.y2) return true;
    }
    return false;
}

TEST_F(FigureTest, GameScreenHasFrameNameCaptionPlatformAndGrass) {
    // Whatever the screen before left: a text, and a text window that leaves out the frame.
    locate(12, 40);
    printText("left over", PrintEnd::Stay);
    setTextWindow(5, 20);
    ASSERT_EQ(headless::run(drawGameScreen), kExitNormal);

    const std::string frameRow(80, '\xB1');
    EXPECT_EQ(headless::rowText(1), frameRow);
    EXPECT_EQ(headless::rowText(29), frameRow);
    for (int row = 1; row <= 29; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(headless::cellChar(row, 1), 0xB1);
        EXPECT_EQ(headless::cellChar(row, 80), 0xB1);
        EXPECT_EQ(headless::cellColor(row, 1), 13);
        EXPECT_EQ(headless::cellColor(row, 80), 13);
    }
    // "Ann" (3 characters) centres at column 40, the 21-character caption at column 30.
    EXPECT_EQ(headless::rowText(3).substr(38, 5), " Ann ");
    EXPECT_EQ(headless::cellColor(3, 40), 12);
    EXPECT_EQ(headless::rowText(4).substr(28, 23), " May be getting hung ! ");
    EXPECT_EQ(headless::cellColor(4, 30), 12);
    EXPECT_EQ(headless::rowText(24), "\xB1" + std::string(78, '^') + "\xB1");
    EXPECT_EQ(headless::cellColor(24, 2), 2);
    EXPECT_EQ(headless::cellColor(24, 79), 2);

    // Inside the frame, above the grass row, only the platform and the two texts show: the
    // text left on the screen before is gone.
    for (int y = 64; y < 368; ++y) {
        for (int x = 8; x < 632; ++x) {
            const int expected = onPlatform(x, y) ? 6 : 0;
            ASSERT_EQ(headless::pixel(x, y), expected) << "(" << x << ", " << y << ")";
        }
    }
    // The grass covers the platform's bottom eight rows: its cells are green on black.
    for (int y = 368; y <= 375; ++y) {
        for (int x = 8; x < 632; ++x) {
            const int colour = headless::pixel(x, y);
            ASSERT_TRUE(colour == 0 || colour == 2) << "(" << x << ", " << y << ")";
        }
    }
}

// Where the next printed character lands, and in which colour: the cursor and colour a
// routine left.
struct Probe {
    int row, column, colour;
};
Probe probeAfter(void (*routine)()) {
    headless::start();
    locate(5, 60);
    setColor(7);
    routine();
    printText("\x01", PrintEnd::Stay);
    for (int row = 1; row <= 30; ++row) {
        for (int column = 1; column <= 80; ++column) {
            if (headless::cellChar(row, column) == 0x01) {
                return {row, column, headless::cellColor(row, column)};
            }
        }
    }
    return {0, 0, 0};
}

TEST_F(FigureTest, RoutinesLeaveTextColourAndCursorAsDescribed) {
    struct Case {
        const char* name;
        void (*routine)();
        Probe expected;
    };
    const std::vector<Case> cases = {
        {"game screen", drawGameScreen, {25, 1, 2}},
        {"advanced game screen", drawAdvancedGameScreen, {8, 1, 15}},
        {"post", drawPost, {5, 60, 7}},
        {"beam", drawBeam, {5, 60, 7}},
        {"brace", drawBrace, {8, 1, 15}},
        {"head", drawHead, {5, 60, 7}},
        {"torso", drawTorso, {5, 60, 7}},
        {"left arm", drawLeftArm, {5, 60, 7}},
        {"right arm", drawRightArm, {5, 60, 7}},
        {"legs", drawLegs, {5, 60, 7}},
        {"dead eyes", drawDeadEyes, {5, 60, 7}},
    };
    for (const Case& c : cases) {
        const Probe probe = probeAfter(c.routine);
        EXPECT_EQ(probe.row, c.expected.row) << c.name;
        EXPECT_EQ(probe.column, c.expected.column) << c.name;
        EXPECT_EQ(probe.colour, c.expected.colour) << c.name;
    }
}

TEST_F(FigureTest, AdvancedScreenIsTheGameScreenWithTheWholeGallows) {
    auto withProbe = [](const std::function<void()>& draw) {
        return drawnAlone([&] {
            PlayerName = "Ann";
            draw();
            printText("\x01", PrintEnd::Stay);
        });
    };
    const Picture advanced = withProbe(drawAdvancedGameScreen);
    const Picture assembled = withProbe([] {
        drawGameScreen();
        drawPost();
        drawBeam();
        drawBrace();
    });
    EXPECT_TRUE(advanced == assembled) << firstDifference(advanced, assembled);
    // And the gallows is really there, beyond the plain game screen.
    const Picture plain = withProbe(drawGameScreen);
    EXPECT_FALSE(advanced == plain);
}

TEST_F(FigureTest, HookCellCoversTheBeamsEnd) {
    drawBeam();
    drawBrace();
    for (int y = 98; y <= 100; ++y) {
        EXPECT_EQ(headless::pixel(127, y), 6) << y;
        for (int x = 128; x <= 130; ++x) EXPECT_NE(headless::pixel(x, y), 6) << x << ", " << y;
    }
    EXPECT_EQ(headless::cellChar(7, 17), 0xA8);
    EXPECT_EQ(headless::cellColor(7, 17), 15);
}

TEST_F(FigureTest, HandFillsStayInsideTheirCircles) {
    struct Case {
        const char* name;
        void (*arm)();
        int centreX, centreY;
    };
    const std::vector<Case> cases = {{"left", drawLeftArm, 111, 182},
                                     {"right", drawRightArm, 152, 182}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::start();
        drawAdvancedGameScreen();
        drawHead();
        drawTorso();
        const Picture before = snapshot();
        c.arm();
        const Picture after = snapshot();
        int handPixels = 0;
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (after[i] == before[i]) continue;
            const int x = static_cast<int>(i % 640) - c.centreX;
            const int y = static_cast<int>(i / 640) - c.centreY;
            // Only white lines and outline, and light red strictly inside the radius-3 circle.
            if (after[i] == 12) {
                ++handPixels;
                EXPECT_LT(x * x + y * y, 9) << "fill at offset " << x << ", " << y;
            } else {
                EXPECT_EQ(after[i], 15) << "offset " << x << ", " << y;
            }
        }
        EXPECT_GT(handPixels, 0);
        EXPECT_EQ(headless::pixel(c.centreX, c.centreY), 12);
    }
}

}  // namespace
