// The drawing routines the screens of every folder share.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless.h"
#include "draw/draw.h"
#include "tests/support.h"

namespace {

using support::cursorPlace;
using Screen = support::FreshScreen;

TEST_F(Screen, PrintCenteredStartsAtFortyOneLessHalfTheLengthRoundedToEven) {
    struct Case {
        const char* name;
        std::string text;
        int column;
    };
    // The rounding applies to the whole difference, so odd lengths go both ways: 37 gives 22.5 and
    // column 22, 35 gives 23.5 and column 24.
    const std::vector<Case> cases = {
        {"empty", "", 41},
        {"THANKS", "THANKS", 38},
        {"odd 37", std::string(37, 'A'), 22},
        {"odd 35", std::string(35, 'A'), 24},
        {"odd 1", "A", 40},
        {"full row", std::string(80, 'A'), 1},
        {"odd 79", std::string(79, 'A'), 2},
    };
    for (const Case& c : cases) {
        setScreenMode();
        printCentered(12, c.text);
        // Empty text leaves no character to find, so the cursor's place stands in for it.
        if (c.text.empty()) {
            EXPECT_EQ(cursorPlace(), std::make_pair(12, c.column)) << c.name;
        } else {
            // The search counts from 0 and columns from 1; a blank row would wrap to 0, which
            // matches no case.
            EXPECT_EQ(headless::rowText(12).find_first_not_of(' ') + 1, c.column) << c.name;
        }
    }
}

}  // namespace
