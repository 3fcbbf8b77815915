// The intro sequence: the name screen and its loop, the welcome and notice screens, and the
// falling title words.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless.h"
#include "console/speaker.h"
#include "shell/shell.h"
#include "tests/support.h"

namespace {

using support::blank;
using support::expectText;

const std::string kPrompt = "Enter name and press <ENTER>: ";

using Intro = support::FreshScreen;

// The name screen as it stands while the name is asked for.
class NameScreen : public Intro {
  protected:
    void SetUp() override {
        Intro::SetUp();
        // With no key typed the run stops at the name prompt. An accepted name would clear the
        // screen, so this is how each test finds the finished picture.
        EXPECT_EQ(headless::run(askPlayerName), kExitScriptEnded);
    }
};

TEST_F(NameScreen, RedArrowLosesItsTipToCouldAndWhiteArrowKeepsAll) {
    expectText(9, 21, "<-----", 12, "red arrow");
    // The red arrow has six characters, columns 21 to 26, and the white one seven, up to column
    // 27. The block word Could starts in column 27, so the red arrow has no seventh.
    EXPECT_EQ(headless::cellChar(9, 27), ' ');
    expectText(15, 21, "<------", 15, "white arrow");
}

TEST_F(NameScreen, GroundCoversTheFootOfThePlatform) {
    expectText(24, 2, std::string(78, '^'), 2, "ground");
    // A character cell is 8 by 16 pixels, so row 24 is y 368 to 383 and columns 2 to 79 are x 8 to
    // 631. The platform's colour 6 may not show anywhere in that strip.
    for (int x = 8; x < 632; ++x) {
        for (int y = 368; y < 384; ++y) ASSERT_NE(headless::pixel(x, y), 6) << x << "," << y;
    }
    for (int x = 30; x <= 150; ++x) EXPECT_EQ(headless::pixel(x, 367), 6) << "platform at " << x;
    for (int x = 151; x <= 225; ++x) EXPECT_EQ(headless::pixel(x, 367), 6) << "step at " << x;
}

TEST_F(NameScreen, GallowsFigureAndEyesInTheirColours) {
    struct Case {
        const char* name;
        int x;
        int y;
        int colour;
    };
    // Names with "over" probe points where two shapes overlap, so a change in the drawing order
    // shows. The mouth line gives 15 at 127,128, but two pixels on, at 129,128, the circle over it
    // must give 12.
    const std::vector<Case> cases = {
        {"post", 31, 200, 6},
        {"beam", 80, 99, 6},
        {"brace", 45, 115, 6},
        {"beam just left of the rope", 127, 100, 6},
        {"platform", 90, 340, 6},
        {"step", 200, 365, 6},
        {"head outline", 117, 123, 15},
        {"inside the head", 131, 115, 0},
        {"mouth line", 127, 128, 15},
        {"mouth circle over the line", 129, 128, 12},
        {"ear", 115, 122, 15},
        {"neck over the shirt", 131, 140, 15},
        {"shirt", 126, 170, 10},
        {"button", 131, 152, 0},
        {"left sleeve", 120, 150, 10},
        {"left sleeve edge", 117, 150, 12},
        {"right sleeve", 140, 150, 10},
        {"right sleeve edge", 145, 150, 12},
        {"left hand filled", 111, 182, 12},
        {"left hand outline", 108, 182, 15},
        {"right hand filled", 152, 182, 12},
        {"trousers", 126, 200, 9},
        {"belt over the trousers", 122, 182, 6},
        {"buckle over the belt", 131, 182, 15},
        {"shoes", 125, 230, 6},
        {"gap between the legs over the shoes", 131, 230, 0},
        {"trouser seam", 129, 190, 0},
        {"left eye across", 124, 120, 12},
        {"left eye down", 126, 118, 12},
        {"right eye across", 137, 120, 12},
        {"right eye down", 135, 123, 12},
    };
    for (const Case& c : cases) EXPECT_EQ(headless::pixel(c.x, c.y), c.colour) << c.name;
    // The rope's character replaces the beam's last three pixels; the head's top is drawn
    // into the lower part of its cell, so its upper twelve pixel rows are compared with the
    // character printed alone on row 30.
    locate(30, 1);
    setColor(15);
    printText("\xA8", PrintEnd::Stay);
    // The rope's cell is row 7, column 17, whose corner is pixel 128,96. Row 30 starts at y 464,
    // which is 29 * 16.
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(headless::pixel(128 + x, 96 + y), headless::pixel(x, 464 + y))
                << x << "," << y;
        }
    }
}

TEST_F(NameScreen, BlockWordsAndPrompt) {
    expectText(1, 30, cp437("▐█████▌ ▄                   "), 13, "This");
    expectText(8, 27, cp437(" █████                 ▄▄        ▄ "), 14, "Could");
    expectText(15, 30, cp437("▐████▄        "), 10, "Be");
    expectText(15, 46, cp437("▐█   █▌ ▄███▄  █   █     ██ "), 12, "You!");
    expectText(26, 20, kPrompt, 15, "prompt");
}

TEST_F(Intro, NameLoopAsksAgainUntilItGetsAName) {
    struct Case {
        const char* name;
        std::string refused;
        int promptRow;
        int promptColumn;
    };
    // An empty or blank answer brings the prompt back at row 26, column 20. A comma outside quotes
    // is answered by a message on row 27, so the next prompt stands on row 28 at column 1.
    const std::vector<Case> cases = {
        {"empty line", "\r", 26, 20},
        {"blanks only", "    \r", 26, 20},
        {"comma without quotes", "Ann,Lee\r", 28, 1},
    };
    for (const Case& c : cases) {
        headless::start();
        headless::type(c.refused);
        // Running out of keys here means that a name is still being asked for; an accepted answer
        // would have ended the run normally.
        EXPECT_EQ(headless::run(askPlayerName), kExitScriptEnded) << c.name;
        expectText(c.promptRow, c.promptColumn, kPrompt, 15, c.name);
        if (c.promptRow == 26) {
            EXPECT_TRUE(blank(27) && blank(28)) << c.name << ": nothing else shown";
        } else {
            EXPECT_EQ(headless::rowText(27).substr(0, 15), "Redo from start") << c.name;
        }
        headless::start();
        headless::type(c.refused + "Zed\r");
        EXPECT_EQ(headless::run(askPlayerName), kExitNormal) << c.name;
        EXPECT_EQ(PlayerName, "Zed") << c.name;
    }
}

TEST_F(Intro, NameIsTakenAsTheLineEditorGivesIt) {
    struct Case {
        const char* name;
        std::string typed;
        std::string stored;
    };
    // Blanks inside a name stay and those round it go; quotes let a comma through and are dropped
    // themselves. Of the 26 letters typed, the 22 from A to V are kept.
    const std::vector<Case> cases = {
        {"plain", "Ann\r", "Ann"},
        {"blanks round it", "   Ann Lee  \r", "Ann Lee"},
        {"quoted with a comma", "\"Lee, Ann\"\r", "Lee, Ann"},
        {"typing stops at 22", "ABCDEFGHIJKLMNOPQRSTUVWXYZ\r", "ABCDEFGHIJKLMNOPQRSTUV"},
        {"case kept", "aNN\r", "aNN"},
    };
    for (const Case& c : cases) {
        headless::start();
        // With another name set beforehand, a run that stores nothing fails.
        PlayerName = "Old";
        headless::type(c.typed);
        EXPECT_EQ(headless::run(askPlayerName), kExitNormal) << c.name;
        EXPECT_EQ(PlayerName, c.stored) << c.name;
        EXPECT_TRUE(support::screenIsBlank()) << c.name;
    }
}

TEST_F(Intro, WelcomeScreenTextsAreCentredInsideTheWhiteFrame) {
    EXPECT_EQ(headless::run(showWelcome), kExitScriptEnded);
    EXPECT_TRUE(support::screenMatchesDump("welcome"));
}

TEST_F(Intro, NoticeScreenShowsOverTheBannerInAYellowFrame) {
    // Ann and Enter answer the name screen and x ends the welcome screen, so the script runs out
    // while the notice waits for its key.
    headless::type("Ann\rx");
    EXPECT_EQ(headless::run(runIntroSequence), kExitScriptEnded);
    EXPECT_TRUE(support::screenMatchesDump("notice"));
}

TEST_F(Intro, NoticesEndOnAnyKeyTakenWhole) {
    struct Case {
        const char* name;
        std::string key;
    };
    const std::vector<Case> cases = {
        {"letter", "k"},
        {"Enter", "\r"},
        {"function key", std::string("\0;", 2)},
    };
    for (const Case& c : cases) {
        for (void (*screen)() : {showWelcome, showNotice}) {
            headless::start();
            headless::typeKey(c.key);
            EXPECT_EQ(headless::run(screen), kExitNormal) << c.name;
            EXPECT_TRUE(support::screenIsBlank()) << c.name;
            EXPECT_EQ(headless::run([] { pollKey(); }), kExitScriptEnded) << c.name << " left over";
        }
    }
}

TEST_F(Intro, TitleWordsFallWithFallingTonesAndRestOnRow27) {
    // MB plays in the background: tones are queued and the program runs on. In the foreground each
    // tone would hold up the fall until it had ended.
    playMusic("MB");
    EXPECT_EQ(headless::run(animateTitle), kExitNormal);
    // Tone lengths count in ticks of the PC timer, 18.2 a second. A tone of 0.15 tick lasts about
    // 8.2 milliseconds, and all 130 together about 1.07 seconds.
    const double tick = 1 / 18.2;
    const std::vector<headless::Sound> sounds = headless::sounds();
    // Five words of 26 steps each, in one list: step 2 of word 3, both counted from 0, is entry 3
    // * 26 + 2 = 80.
    ASSERT_EQ(sounds.size(), 5u * 26u);
    // Only the queue holds the words back: the fall is over before its tones are.
    EXPECT_LT(headless::clockSeconds(), sounds.size() * 0.15 * tick);
    // The four values fit 7600 / (1 + step / 2), rounded: step 1 gives 7600 / 1.5 = 5067 and step
    // 25 gives 7600 / 13.5 = 563.
    const struct {
        int step;
        int frequencyHz;
    } known[] = {{0, 7600}, {1, 5067}, {2, 3800}, {25, 563}};
    for (int word = 0; word < 5; ++word) {
        for (const auto& k : known) {
            EXPECT_EQ(sounds[word * 26 + k.step].frequencyHz, k.frequencyHz) << "word " << word;
        }
        for (int step = 0; step < 26; ++step) {
            const headless::Sound& sound = sounds[word * 26 + step];
            EXPECT_EQ(sound.frequencyHz, sounds[step].frequencyHz) << word << "/" << step;
            EXPECT_NEAR(sound.seconds, 0.15 * tick, 1e-4) << word << "/" << step;
            // Step 0 is left out because the entry before it is the last and lowest tone of the
            // previous word, and the first word has no entry before it.
            if (step > 0) {
                EXPECT_LT(sound.frequencyHz, sounds[word * 26 + step - 1].frequencyHz);
            }
        }
    }
    const struct {
        int column;
        std::string word;
        int colour;
    } words[] = {
        {25, "Welcome", 2}, {33, "to", 3}, {36, "Zemko's", 4}, {44, "HANGMAN", 5}, {52, "Now!", 6}};
    for (const auto& w : words) expectText(27, w.column, w.word, w.colour, w.word);
    // The 31 characters of columns 25 to 55 in one piece, which also checks the single blanks
    // between the words.
    EXPECT_EQ(headless::rowText(27).substr(24, 31), "Welcome to Zemko's HANGMAN Now!");
    EXPECT_TRUE(blank(27, 1, 24) && blank(27, 56, 80));
    // A word that left a copy of itself behind on its way down would show on one of these rows.
    for (int row = 1; row <= 30; ++row) {
        if (row != 27) {
            EXPECT_TRUE(blank(row)) << "row " << row;
        }
    }
}

TEST_F(Intro, TitleWordsStayUnderTheMenu) {
    // The name, then x and y for the welcome and notice screens; the script runs out while the
    // menu waits.
    headless::type("Ann\rxy");
    EXPECT_EQ(headless::run(mainProgram), kExitScriptEnded);
    EXPECT_EQ(headless::rowText(27).substr(24, 31), "Welcome to Zemko's HANGMAN Now!");
    EXPECT_EQ(headless::cellColor(27, 25), 2);
    EXPECT_EQ(headless::cellColor(27, 55), 6);
    expectText(27, 65, "Version 1.0", 15, "version");
    expectText(24, 6, "Enter a letter:", 14, "menu prompt");
}

using NameReplaced = support::InScratchDir;

TEST_F(NameReplaced, IntroAgainReplacesTheNameOnEveryLaterScreen) {
    struct Case {
        const char* name;
        std::string keys;
        int row;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"game screen", "c", 3, "Bob"},
        {"already picked message", "c1", 15, "You already picked that Bob"},
        {"exit screen", "qz", 26, "Press any key to exit  Bob"},
    };
    for (const Case& c : cases) {
        headless::start();
        // The a, typed at the menu, starts the intro a second time, now with Bob as the name. The
        // keys of the case follow at the second menu.
        headless::type(
            "Ann\rxy"
            "a"
            "Bob\rxy" +
            c.keys);
        // How the run ends depends on the case: z ends the exit screen and the program, while the
        // game screen is left waiting for more keys.
        headless::run(mainProgram);
        EXPECT_EQ(PlayerName, "Bob") << c.name;
        EXPECT_NE(headless::rowText(c.row).find(c.shown), std::string::npos) << c.name;
        EXPECT_EQ(headless::rowText(c.row).find("Ann"), std::string::npos) << c.name;
    }
}

}  // namespace
