// The base screens and the figure pieces: the pictures they draw, against golden pictures,
// and what one picture cannot show: the cursor and colour left, a piece drawn twice or alone,
// the hands' fills.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/console.h"
#include "console/headless/headless.h"
#include "draw/draw.h"
#include "figure/figure.h"
#include "tests/support.h"

namespace {

using Picture = std::vector<std::uint8_t>;

Picture snapshot() {
    return support::screenImage().pixels;
}

class FigureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::start();
        PlayerName = "Ann";
    }
};

// The pieces in the order the Basic game adds them, miss by miss, and the golden picture of
// the game screen with the pieces up to each.
struct Stage {
    const char* name;
    void (*piece)();
    const char* golden;
};
const std::vector<Stage> kStages = {
    {"post", drawPost, "figure_1_post"},
    {"beam", drawBeam, "figure_2_beam"},
    {"brace", drawBrace, "figure_3_brace"},
    {"head", drawHead, "figure_4_head"},
    {"torso", drawTorso, "figure_5_torso"},
    {"left arm", drawLeftArm, "figure_6_left_arm"},
    {"right arm", drawRightArm, "figure_7_right_arm"},
    {"legs", drawLegs, "figure_8_legs"},
    {"dead eyes", drawDeadEyes, "figure_9_dead_eyes"},
};

// Leaves what a screen before might: a text, and a text window that leaves out the frame.
void leaveAScreenBehind() {
    locate(12, 40);
    printText("left over", PrintEnd::Stay);
    setTextWindow(5, 20);
}

TEST_F(FigureTest, BaseScreensAndEachStageMatchTheirGoldenPictures) {
    leaveAScreenBehind();
    ASSERT_EQ(headless::run(drawGameScreen), kExitNormal);
    EXPECT_TRUE(support::screenMatchesGolden("figure_0_game_screen"));
    for (const Stage& stage : kStages) {
        stage.piece();
        EXPECT_TRUE(support::screenMatchesGolden(stage.golden)) << stage.name;
    }

    // The Advanced game's screen is the game screen with the gallows of the first three.
    headless::start();
    leaveAScreenBehind();
    ASSERT_EQ(headless::run(drawAdvancedGameScreen), kExitNormal);
    EXPECT_TRUE(support::screenMatchesGolden("figure_3_brace"));
}

// The name screen's and the icon's figure is the Basic game's at its last stage.
TEST_F(FigureTest, HangedFigureIsTheLostGamesWholeFigure) {
    ASSERT_EQ(headless::run([] {
                  drawGameScreen();
                  drawHangedFigure();
              }),
              kExitNormal);
    EXPECT_TRUE(support::screenMatchesGolden("figure_9_dead_eyes"));
}

// No piece depends on the ones before it: drawn alone on a cleared screen, it lights the
// pixels it shows at its stage of the figure, in the same colours.
TEST_F(FigureTest, EachPieceAloneDrawsWhatItAddsToTheFigure) {
    std::vector<Picture> alone;
    for (const Stage& stage : kStages) {
        headless::start();
        stage.piece();
        alone.push_back(snapshot());
    }
    drawGameScreen();
    for (std::size_t k = 0; k < kStages.size(); ++k) {
        kStages[k].piece();
        const Picture figure = snapshot();
        int lit = 0;
        for (std::size_t i = 0; i < figure.size(); ++i) {
            if (alone[k][i] == 0) continue;
            ++lit;
            ASSERT_EQ(alone[k][i], figure[i])
                << kStages[k].name << " at (" << i % 640 << ", " << i / 640 << ")";
        }
        EXPECT_GT(lit, 0) << kStages[k].name;
    }
}

TEST_F(FigureTest, DrawingAPieceAgainChangesNothing) {
    for (const Stage& stage : kStages) {
        headless::start();
        drawGameScreen();
        stage.piece();
        const Picture once = snapshot();
        stage.piece();
        EXPECT_TRUE(snapshot() == once) << stage.name;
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
