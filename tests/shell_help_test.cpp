// The help screen: its text as it stands, and the key that ends it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless.h"
#include "shell/shell.h"
#include "tests/support.h"

namespace {

using Help = support::FreshScreen;

TEST_F(Help, ShowsTheTextInYellowInsideAGreenFrame) {
    // No key is typed, so the script runs out while showHelp waits for one, and the text is still
    // on the screen to compare.
    EXPECT_EQ(headless::run(showHelp), kExitScriptEnded);
    EXPECT_TRUE(support::screenMatchesDump("help"));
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
        // The whole key must be gone: if the H of the cursor key's two characters stayed behind,
        // pollKey would take it and the run would end normally.
        EXPECT_EQ(headless::run([] { pollKey(); }), kExitScriptEnded) << c.name << " left over";
    }
}

}  // namespace
