// The page's start picture: its copy in web/, which the page shows before the program has
// loaded, is the picture the program draws.

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/headless/headless.h"
#include "console/start_picture.h"
#include "shell/shell.h"
#include "tests/support.h"

namespace {

using StartPicture = support::FreshScreen;

TEST_F(StartPicture, PagesCopyIsTheProgramsPicture) {
    EXPECT_EQ(headless::run([] { console::drawStartPicture(kGameTitle); }), kExitNormal);
    EXPECT_TRUE(support::screenMatchesPicture(HANGMAN_START_PICTURE));
}

}  // namespace
