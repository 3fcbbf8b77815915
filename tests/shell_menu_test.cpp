// The main menu: its screen, the keys it takes and what each choice leads to.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless.h"
#include "shell/shell.h"
#include "tests/support.h"

namespace {

class Menu : public support::FreshScreen {
  protected:
    // Runs the menu on the keys and returns the letter it took, or 0 when it took none.
    char menuKey(const std::string& keys) {
        headless::type(keys);
        char key = 0;
        // The assignment happens only if showMainMenu returns. When the script runs out first, the
        // run ends inside the menu and key keeps its 0.
        headless::run([&] { key = showMainMenu(); });
        return key;
    }
};

TEST_F(Menu, ScreenShowsFrameBannerNoticeAndItemsInTheirColours) {
    EXPECT_EQ(menuKey(""), 0);
    EXPECT_TRUE(support::screenMatchesDump("menu"));
}

TEST_F(Menu, TakesTheSevenLettersInEitherCaseAndNothingElse) {
    struct Case {
        const char* name;
        std::string keys;
        char chosen;
    };
    // The f is a literal of its own because \x1bf would be read as one escape. The length 2 is
    // needed for the function key, since a string made from the bare literal would end at its 0.
    // There the 0 is passed over and the e is taken.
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
    // The script has run out with the menu still waiting, so these are the pixels of a menu that
    // has had no key.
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
        // The 0 alone would not tell a refused key from one that was never read; with no key left,
        // the menu must have read it and gone on waiting.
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
    // How the run must end: kExitScriptEnded when the chosen screen still waits for keys,
    // kExitNormal when the program is over.
    int status;
    int row;
    std::string shown;
};

using MainProgram = support::InScratchDir;

TEST_F(MainProgram, EachMenuChoiceLeadsToItsScreen) {
    // Only quit needs a second key: its z ends the exit screen, and with it the program. The other
    // choices leave their screen standing when the script runs out.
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
        // Ann and Enter give the name, x and y end the welcome and notice screens, and the next
        // key is the first one the menu reads.
        headless::type("Ann\rxy" + v.keys);
        EXPECT_EQ(headless::run(mainProgram), v.status) << v.name;
        EXPECT_NE(headless::rowText(v.row).find(v.shown), std::string::npos) << v.name;
    }
}

}  // namespace
