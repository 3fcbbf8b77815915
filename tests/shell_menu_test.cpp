// The main menu: its screen, the keys it takes and what each choice leads to.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless.h"
#include "shell/shell.h"
#include "tests/support.h"

namespace {

using support::expectText;

class Menu : public support::FreshScreen {
  protected:
    // Runs the menu on the keys and returns the letter it took, or 0 when it took none.
    char menuKey(const std::string& keys) {
        headless::type(keys);
        char key = 0;
        headless::run([&] { key = showMainMenu(); });
        return key;
    }
};

TEST_F(Menu, ScreenShowsFrameBannerNoticeAndItemsInTheirColours) {
    EXPECT_EQ(menuKey(""), 0);
    for (int column = 1; column <= 80; ++column) {
        for (int row : {1, 29}) {
            EXPECT_EQ(headless::cellChar(row, column), 0xB1) << row << "," << column;
            EXPECT_EQ(headless::cellColor(row, column), 13) << row << "," << column;
        }
        EXPECT_EQ(headless::cellChar(30, column), ' ') << "row 30 stays clear";
    }
    for (int row = 1; row <= 29; ++row) {
        for (int column : {1, 80}) {
            EXPECT_EQ(headless::cellChar(row, column), 0xB1) << row << "," << column;
            EXPECT_EQ(headless::cellColor(row, column), 13) << row << "," << column;
        }
    }
    const char* const banner[] = {
        " ▒▒▄ ▒▒▄  ▒▒▒▒▒▒▄  ▒▒▒▄▄ ▒▒▄  ▒▒▒▒▒▒▄  ▒▒▒▄▄▒▒▒▄  ▒▒▒▒▒▒▄  ▒▒▒▄▄ ▒▒▄ ",
        " ▒▒█ ▒▒█  ▒▒█▀▒▒█  ▒▒█▒▒█▒▒█  ▒▒█▀▀▀▀  ▒▒█▒▒█▒▒█  ▒▒█▀▒▒█  ▒▒█▒▒█▒▒█ ",
        " ▒▒▒▒▒▒█  ▒▒▒▒▒▒█  ▒▒█ ▀▒▒▒█  ▒▒█▒▒▒▄  ▒▒█ ▀▀▒▒█  ▒▒▒▒▒▒█  ▒▒█ ▀▒▒▒█ ",
        " ▒▒█▀▒▒█  ▒▒█ ▒▒█  ▒▒█   ▒▒█  ▒▒█ ▒▒█  ▒▒█   ▒▒█  ▒▒█ ▒▒█  ▒▒█   ▒▒█ ",
        " ▒▒█ ▒▒█  ▒▒█ ▒▒█  ▒▒█   ▒▒█  ▒▒▒▒▒▒█  ▒▒█   ▒▒█  ▒▒█ ▒▒█  ▒▒█   ▒▒█ ",
        "  ▀▀  ▀▀   ▀▀  ▀▀   ▀▀    ▀▀   ▀▀▀▀▀▀   ▀▀    ▀▀   ▀▀  ▀▀   ▀▀    ▀▀ ",
    };
    for (int i = 0; i < 6; ++i) {
        expectText(3 + i, 6, cp437(banner[i]), 12, "banner row " + std::to_string(3 + i));
    }
    // The notice line is centred over the banner's blank last row, which is all that is left
    // of that row.
    const int noticeColumn = support::centredColumn(kNoticeLine);
    expectText(9, noticeColumn, kNoticeLine, 12, "notice line");
    EXPECT_TRUE(support::blank(9, 2, noticeColumn - 1));
    EXPECT_TRUE(support::blank(9, noticeColumn + static_cast<int>(kNoticeLine.size()), 79));

    struct Item {
        int row;
        int column;
        int colour;
        std::string text;
    };
    const std::vector<Item> items = {
        {27, 65, 15, "Version 1.0"},
        {12, 6, 15, "Select an option"},
        {13, 8, 15, "\xB3"},
        {14, 8, 15, "\xB3"},
        {15, 8, 14, "*"},
        {16, 7, 11, "(A) Intro screens"},
        {17, 7, 10, "(B) Help"},
        {18, 7, 15, "(C) Basic Play"},
        {19, 7, 13, "(D) Advanced Play"},
        {20, 7, 2, "(E) Misc Play"},
        {21, 7, 6, "(F) Add Misc Words (You build!)"},
        {22, 7, 12, "(Q)uit, BYE!"},
        {24, 6, 14, "Enter a letter:"},
    };
    for (const Item& item : items) {
        expectText(item.row, item.column, item.text, item.colour, item.text);
        EXPECT_TRUE(support::blank(item.row, item.column + static_cast<int>(item.text.size()), 79))
            << "nothing after " << item.text;
    }
}

TEST_F(Menu, TakesTheSevenLettersInEitherCaseAndNothingElse) {
    struct Case {
        const char* name;
        std::string keys;
        char chosen;
    };
    const std::vector<Case> cases = {
        {"capital", "A", 'A'},
        {"lower case c plays like C", "c", 'C'},
        {"lower case q quits like Q", "q", 'Q'},
        {"others skipped until one is taken", std::string("xGz5 \r\x1b", 7) + "f", 'F'},
        {"a function key arrives as character 0", std::string("\0e", 2), 'E'},
        {"a key waiting from before is taken at once", "dB", 'D'},
    };
    for (const Case& c : cases) {
        headless::start();
        setScreenMode();
        EXPECT_EQ(menuKey(c.keys), c.chosen) << c.name;
    }
}

TEST_F(Menu, RefusedKeysChangeNothingOnTheScreen) {
    menuKey("");
    const std::vector<std::uint8_t> before = support::screenImage().pixels;
    struct Case {
        const char* name;
        std::string key;
    };
    const std::vector<Case> cases = {
        {"digit", "7"},
        {"blank", " "},
        {"Enter", "\r"},
        {"Escape", "\x1b"},
        {"letter beyond the list", "k"},
        {"function key", std::string("\0;", 2)},
    };
    for (const Case& c : cases) {
        headless::start();
        setScreenMode();
        headless::typeKey(c.key);
        EXPECT_EQ(menuKey(""), 0) << c.name;
        EXPECT_EQ(headless::keysLeft(), 0) << c.name;
        EXPECT_TRUE(support::screenImage().pixels == before) << c.name;
    }
}

TEST_F(Menu, ClearsTheScreenOnceAKeyIsTaken) {
    EXPECT_EQ(menuKey("b"), 'B');
    EXPECT_TRUE(support::screenIsBlank());
}

// The intro, typed through to the menu, and then the keys of one case.
struct Visit {
    const char* name;
    std::string keys;
    int status;
    int row;
    std::string shown;
};

using MainProgram = support::InScratchDir;

TEST_F(MainProgram, EachMenuChoiceLeadsToItsScreen) {
    const std::vector<Visit> visits = {
        {"intro again", "a", kExitScriptEnded, 26, "Enter name and press <ENTER>: "},
        {"help", "b", kExitScriptEnded, 3, "(A)= INTRO SCREENS"},
        {"basic game", "c", kExitScriptEnded, 3, "Basic Game"},
        {"advanced game", "d", kExitScriptEnded, 3, "Advanced Game"},
        {"misc game", "e", kExitScriptEnded, 3, "Misc Game"},
        {"misc words", "f", kExitScriptEnded, 3, "Add Misc Words"},
        {"quit", "qz", kExitNormal, 26, "Press any key to exit  Ann"},
    };
    for (const Visit& v : visits) {
        headless::start();
        headless::type("Ann\rxy" + v.keys);
        EXPECT_EQ(headless::run(mainProgram), v.status) << v.name;
        EXPECT_NE(headless::rowText(v.row).find(v.shown), std::string::npos) << v.name;
    }
}

}  // namespace
