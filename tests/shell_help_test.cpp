// The help screen: its text as it stands, and the key that ends it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless.h"
#include "shell/shell.h"
#include "tests/support.h"

namespace {

using support::blank;
using support::expectText;

using Help = support::FreshScreen;

TEST_F(Help, ShowsTheTextInYellowInsideAGreenFrame) {
    struct Line {
        int row;
        std::string text;
    };
    const std::vector<Line> lines = {
        {3, "(A)= INTRO SCREENS replay back the same screens as when 1rst started"},
        {4, "giving you the chance to re-enter a player name and view beginning info."},
        {6, "(B)= HELP is this HELP menu of course."},
        {8, "(C)= BASIC PLAY game.  A total of 10 wrong chances are given"},
        {9, "to you. All statistics are kept and displayed at the end of each game."},
        {11, "(D)= ADVANCED PLAY game.  A total of 7 wrong chances are given"},
        {12, "here.  The words are longer and a bit harder. All statistics are also"},
        {13, "kept and displayed at the end of each played game."},
        {15, "(E)= MISC PLAY game. This is the game that you challenge the words"},
        {16, "that you entered. This is good for specialized words, children, education,"},
        {17, "memorization, or just for fun. The sky is the limit on this one."},
        {19, "(F)= ADD MISC WORDS. Add any kind of words for whatever  category you"},
        {20, "like. This is great for all different ages and various levels of skill. In"},
        {21, "the registered version there are 6 different user defineable word games."},
        {22, "In the README.TXT file it explains in full the usage and safetys for adding"},
        {23, "words. Just don't add a blank or it will sometimes choose it. This feature"},
        {24, "is by far the best and it makes this a custom featured game. Their are 10"},
        {25, "wrong guesses allowed here. The registered version has level options."},
    };
    EXPECT_EQ(headless::run(showHelp), kExitScriptEnded);
    for (const Line& line : lines) {
        expectText(line.row, 4, line.text, 14, "row " + std::to_string(line.row));
        EXPECT_TRUE(blank(line.row, 4 + static_cast<int>(line.text.size()), 79))
            << "row " << line.row;
        EXPECT_TRUE(blank(line.row, 2, 3)) << "row " << line.row;
    }
    for (int row : {2, 5, 7, 10, 14, 18, 26, 28}) EXPECT_TRUE(blank(row, 2, 79)) << "row " << row;
    EXPECT_EQ(headless::cellChar(1, 1), 0xB1);
    EXPECT_EQ(headless::cellColor(1, 1), 10);
    EXPECT_EQ(headless::cellColor(29, 80), 10);
    expectText(27, 50, "Press any key ...", 15, "prompt");
    EXPECT_TRUE(blank(27, 2, 49) && blank(27, 67, 79));
}

TEST_F(Help, AnyKeyEndsItAndLeavesTheScreenClear) {
    struct Case {
        const char* name;
        std::string key;
    };
    const std::vector<Case> cases = {
        {"letter", "h"},
        {"Escape", "\x1b"},
        {"cursor key", std::string("\0H", 2)},
    };
    for (const Case& c : cases) {
        headless::start();
        headless::typeKey(c.key);
        EXPECT_EQ(headless::run(showHelp), kExitNormal) << c.name;
        EXPECT_TRUE(support::screenIsBlank()) << c.name;
        EXPECT_EQ(headless::run([] { pollKey(); }), kExitScriptEnded) << c.name << " left over";
    }
}

}  // namespace
