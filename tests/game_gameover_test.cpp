// The game-over box and its Y/N question.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless.h"
#include "game/game.h"

namespace {

// One pixel of another colour than 0 ends the scan with false, so true means that all 640 by 480
// pixels were read as black.
bool screenIsBlack() {
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (headless::pixel(x, y) != 0) return false;
        }
    }
    return true;
}

// The x's fill columns 20 to 59 of row 12 and the box takes columns 24 to 56 of rows 10 to 14, so
// four x's must survive on its left and three on its right.
TEST(PlayAgain, BoxOverTheGame) {
    headless::start();
    locate(12, 20);
    printText(std::string(40, 'x'), PrintEnd::Stay);
    headless::typeAt(1, "y");
    bool again = false;
    headless::run([&] { again = askPlayAgain(); });
    ASSERT_TRUE(again);

    const std::string blanks(31, ' ');
    const std::vector<std::string> rows = {
        "\xDB" + std::string(31, '\xDF') + "\xDB",
        "\xDB       G A M E   O V E R       \xDB",
        "\xDB" + blanks + "\xDB",
        "\xDB       Play Again?   (Y/N)     \xDB",
        "\xDB" + std::string(31, '\xDC') + "\xDB",
    };
    for (int row = 10; row <= 14; ++row) {
        SCOPED_TRACE(row);
        // Columns count from 1 and the string from 0, so position 23 is column 24, the left edge
        // of the box, and 33 characters reach its right edge at column 56.
        EXPECT_EQ(headless::rowText(row).substr(23, 33), rows[row - 10]);
        EXPECT_EQ(headless::cellColor(row, 24), 14);
        EXPECT_EQ(headless::cellColor(row, 56), 14);
    }
    // Column 32 holds the first letter of each text: the frame stands in column 24 and seven
    // blanks follow it.
    EXPECT_EQ(headless::cellColor(11, 32), 15);
    EXPECT_EQ(headless::cellColor(13, 32), 12);
    // Around the box the game stays visible.
    EXPECT_EQ(headless::rowText(12).substr(19, 4), "xxxx");
    EXPECT_EQ(headless::rowText(12).substr(56, 3), "xxx");
}

TEST(PlayAgain, AnswersAndIgnoredKeys) {
    struct Key {
        double seconds;
        std::string key;
    };
    struct Case {
        const char* name;
        std::vector<Key> keys;
        int status;
        bool again;
    };
    // The explicit length is needed because a string built from the literal alone would stop at
    // the leading character 0 and be empty.
    const std::string functionKeyY("\0\x15", 2);  // the scan code of Y behind character 0
    const std::vector<Case> cases = {
        {"y", {{1, "y"}}, kExitNormal, true},
        {"Y", {{1, "Y"}}, kExitNormal, true},
        {"n", {{1, "n"}}, kExitNormal, false},
        {"N", {{1, "N"}}, kExitNormal, false},
        {"other keys first",
         {{1, "\r"}, {2, "\x1B"}, {3, "q"}, {4, functionKeyY}, {5, "1"}, {6, "n"}},
         kExitNormal,
         false},
        {"only other keys", {{1, "\r"}, {2, "\x1B"}, {3, "x"}}, kExitScriptEnded, false},
        {"keys typed before the box are thrown away",
         {{0, "n"}, {0, "N"}, {1, "Y"}},
         kExitNormal,
         true},
        {"a key typed the moment the box shows answers it", {{0.01, "n"}}, kExitNormal, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::start();
        locate(20, 20);
        printText("the finished game", PrintEnd::Stay);
        for (const Key& k : c.keys) headless::typeAt(k.seconds, k.key);
        bool again = false;
        // When the script runs out before a Y or N, the run ends inside the question and
        // askPlayAgain returns no answer; the checks on the answer are skipped for such a case
        // further down.
        EXPECT_EQ(headless::run([&] { again = askPlayAgain(); }), c.status);
        // Ignored keys have to be taken from the queue as well, also where the script ends without
        // an answer.
        EXPECT_EQ(headless::keysLeft(), 0);
        if (c.status != kExitNormal) continue;
        EXPECT_EQ(again, c.again);
        // After N the screen is blank; after Y it stays for the next game to clear.
        EXPECT_EQ(screenIsBlack(), !c.again);
    }
}

}  // namespace
